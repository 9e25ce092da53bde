# The functions run _scan's own compiled entries, under the package's documentation: their
# parameters, defaults and types are those of _scan's stub.
from _scan import demojize as demojize
from _scan import distinct_emoji_list as distinct_emoji_list
from _scan import emoji_count as emoji_count
from _scan import emoji_list as emoji_list
from _scan import emoji_status as emoji_status
from _scan import emojize as emojize
from _scan import get_emoji_by_name as get_emoji_by_name
from _scan import is_emoji as is_emoji
from _scan import purely_emoji as purely_emoji
from _scan import replace_emoji as replace_emoji
from _scan import version as version

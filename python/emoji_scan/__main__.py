"""python -m emoji_scan: the emoji-scan command."""

import sys

from .cli import main

sys.exit(main())

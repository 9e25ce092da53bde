"""Tables (plain text and Markdown) and the bar chart of one benchmark run."""

import math

import goals

COLUMNS = (
    ("function", "function"),
    ("corpus", "corpus"),
    ("size", "size"),
    ("ours", "ours ms/MB"),
    ("peer", "peer ms/MB"),
    ("naive", "naive ms/MB"),
    ("limit", "limit ms/MB"),
    ("memchr", "memchr ms/MB"),
    ("python", "py list ms/MB"),
    ("floor", "C floor ms/MB"),
    ("x_peer", "peer/ours"),
    ("x_limit", "ours/limit"),
    ("x_python", "ours/py list"),
    ("cold", "cold/warm"),
    ("x_floor", "floor/py list"),
    ("x_peer_floor", "peer/floor"),
    ("call", "ours us/call"),
    ("x_call", "call/str call"),
    ("goal", "goal"),
)


def size_label(size):
    for unit, scale in (("MB", 1_000_000), ("KB", 1_000)):
        if size >= scale and size % scale == 0:
            return f"{size // scale} {unit}"
    return f"{size} B"


def bytes_label(n):
    if n is None:
        return "—"
    sign = "-" if n < 0 else ""
    for unit, scale in (("GB", 1_000_000_000), ("MB", 1_000_000), ("KB", 1_000)):
        if abs(n) >= scale * 0.9995:
            return f"{sign}{abs(n) / scale:.3g} {unit}"
    return f"{n} B"


def significant(x):
    if x is None:
        return "—"
    if x >= 1000:
        return f"{x:,.0f}"
    if 0 < x < 0.001:
        return f"{x:.{2 - math.floor(math.log10(x))}f}"
    return f"{x:.3g}"


def cpu_list(cpus):
    """The CPU numbers as taskset writes them: 0-3,8."""
    cpus, spans = sorted(cpus), []
    for cpu in cpus:
        if spans and spans[-1][1] == cpu - 1:
            spans[-1][1] = cpu
        else:
            spans.append([cpu, cpu])
    return ",".join(f"{a}-{b}" if a != b else f"{a}" for a, b in spans)


def per_mb(seconds, size):
    return None if seconds is None else seconds * 1e3 * 1_000_000 / size


def ratio(x):
    if x is None:
        return "—"
    if x >= 100:
        return f"{x:,.0f}x"
    if 0 < x < 0.01:
        # Fixed notation with two significant digits: 0.000072x, not 7.2e-05x.
        return f"{x:.{1 - math.floor(math.log10(x))}f}x"
    return f"{x:#.3g}x"  # 1.10x, not 1.1x: three digits show which side of a bound it is


# What the machine's cold/warm floor of a cell was timed with.
FLOOR_WARM_BY = {
    "header": "len(s), which reads the same header of each str,",
    "read": "str.find, which reads the same strs at memory speed,",
}


def floor_ratio(row, against):
    """The ratio the C floor itself shows for a goal of emoji_list, or that touching the
    str alone shows for a cold/warm goal (see FLOOR_WARM_BY); or None."""
    if against == "warm":
        return row.get("paired", {}).get("floor_warm")
    name = {"python": "floor_python", "peer": "peer_floor"}.get(against)
    floor, other = row.get("floor"), row.get({"python": "python", "peer": "peer"}.get(against, ""))
    if name is None or not floor or not other:
        return None
    return row.get("paired", {}).get(name, floor / other if against == "python" else other / floor)


def cells(row):
    size = row["size"]
    if not row.get("built", True):
        return {
            "function": row["function"],
            "corpus": row["corpus"],
            "size": size_label(size),
            "ours": row.get("note", "not built"),
        }
    ours, peer, limit = row.get("ours"), row.get("peer"), row.get("limit")
    hot, scan, python, warm = row.get("hot"), row.get("scan"), row.get("python"), row.get("warm")
    paired = row.get("paired", {})

    def pair(against, top, bottom):
        """The paired ratio where both ran in every repetition, else the ratio of the medians."""
        return paired.get(against, top / bottom)

    found = []
    for goal, value, passed in goals.verdicts(row):
        # A goal whose other side was not timed at this size (the peer above its size cap) shows nothing.
        if passed is not None:
            floor = floor_ratio(row, goal.against)
            beyond = f", best possible {ratio(floor)}" if floor is not None and not goal.met(floor) else ""
            found.append(f"{'pass' if passed else 'MISS'} {goal.label()} ({ratio(value)}{beyond})")
    return {
        "function": row["function"],
        "corpus": row["corpus"],
        "size": size_label(size),
        "ours": significant(per_mb(ours, size)),
        "peer": significant(per_mb(peer, size)),
        "naive": significant(per_mb(row.get("naive"), size)),
        "limit": significant(per_mb(limit, size)),
        "memchr": significant(per_mb(row.get("memchr"), size)),
        "python": significant(per_mb(python, size)) if python else "",
        "floor": significant(per_mb(row.get("floor"), size)) if row.get("floor") else "",
        "x_floor": ratio(pair("floor_python", row.get("floor"), python)) if row.get("floor") and python else "",
        "x_peer_floor": ratio(pair("peer_floor", peer, row.get("floor"))) if row.get("floor") and peer else "",
        "x_peer": ratio(pair("peer", peer, ours)) if ours and peer else "—",
        "x_limit": ratio(pair("limit", ours, limit)) if ours and limit else "—",
        "x_python": ratio(pair("python", ours, python)) if ours and python else "",
        "cold": ratio(pair("warm", ours, warm)) if ours and warm else "",
        "call": significant(ours * 1e6) if ours else "—",
        "x_call": ratio(pair("call", hot, scan)) if hot and scan else "",
        "goal": "; ".join(found),
    }


def text_table(headers, rows):
    widths = [max(len(h), *(len(r[i]) for r in rows)) if rows else len(h) for i, h in enumerate(headers)]
    lines = ["  ".join(h.ljust(w) for h, w in zip(headers, widths)).rstrip(), "  ".join("-" * w for w in widths)]
    for r in rows:
        lines.append("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    return "\n".join(lines)


def markdown_table(headers, rows):
    lines = ["| " + " | ".join(headers) + " |", "|" + "|".join("---" for _ in headers) + "|"]
    for r in rows:
        lines.append("| " + " | ".join(c.replace("|", "\\|") for c in r) + " |")
    return "\n".join(lines)


def speed_rows(rows):
    headers = [title for _, title in COLUMNS]
    table = []
    for row in rows:
        c = cells(row)
        table.append([c.get(key, "") for key, _ in COLUMNS])
    return headers, table


MEMORY_HEADERS = (
    "function",
    "corpus",
    "size",
    "RSS peak delta",
    "result size",
    "RSS peak - result",
    "C heap kept",
    "C heap - result",
    "traced peak",
    "argument growth",
    "first-call page-in",
    "peer RSS delta",
    "peer traced peak",
    "goal",
)


def memory_verdict_text(entry):
    return "; ".join(
        f"{'pass' if passed else 'MISS'} {goal.label()} ({bytes_label(value)})"
        for goal, value, passed in goals.memory_verdicts(entry)
        if passed is not None
    )


def memory_rows(memory):
    table = []
    for m in memory:
        ours, peer = m.get("ours") or {}, m.get("peer") or {}

        def field(side, key):
            if not side:
                return "—"
            if "error" in side:
                return "error: " + side["error"][:40]
            return bytes_label(side.get(key))

        table.append(
            [
                m["function"],
                m["corpus"],
                size_label(m["size"]),
                *(
                    field(ours, key)
                    for key in (
                        "rss_delta",
                        "result_size",
                        "rss_beyond_result",
                        "heap_delta",
                        "heap_beyond_result",
                        "traced_peak",
                        "argument_growth",
                        "first_call_page_in",
                    )
                ),
                field(peer, "rss_delta"),
                field(peer, "traced_peak"),
                memory_verdict_text(m),
            ]
        )
    return list(MEMORY_HEADERS), table


def memory_goal_summary(memory):
    lines = []
    for m in memory:
        for goal, value, passed in goals.memory_verdicts(m):
            if passed is False:
                lines.append(
                    f"MISS: {m['function']} on {m['corpus']} {size_label(m['size'])}: "
                    f"{goal.label()}, measured {bytes_label(value)}"
                )
    return lines


def memory_goals_unmeasured(memory):
    """The memory goals at a fixed size that this run did not measure."""
    measured = {(m["function"], m["corpus"], m["size"]) for m in memory}
    missing = []
    for goal in goals.MEMORY_GOALS:
        if goal.size is None:
            continue
        if not any((f, c, goal.size) in measured for f in goal.functions for c in goal.corpora):
            missing.append(
                f"{', '.join(goal.functions)} on {', '.join(goal.corpora)} {size_label(goal.size)}: {goal.label()}"
            )
    return missing


QUERY_HEADERS = ("function", "argument", "ours ns/call", "str call ns", "ours/str call")


def query_rows(queries):
    table = []
    for q in queries:
        if q.get("ours") is None:
            table.append([q["function"], q["argument"], "not built", "", ""])
            continue
        table.append(
            [
                q["function"],
                q["argument"],
                significant(q["ours"] * 1e9),
                significant(q["scan"] * 1e9),
                ratio(q["ours"] / q["scan"]),
            ]
        )
    return list(QUERY_HEADERS), table


PUBLIC_CALL_HEADERS = ("function", "message", "emoji_scan ns/call", "_scan ns/call", "emoji_scan/_scan", "goal")


def public_call_rows(entries):
    table = []
    for entry in entries:
        if "missing" in entry:
            table.append([entry["function"], "", "not measured", entry["missing"], "", ""])
            continue
        value, passed = goals.public_call_verdict(entry)
        table.append(
            [
                entry["function"],
                f"{entry['length']} characters of chat",
                significant(entry["public"] * 1e9),
                significant(entry["scan"] * 1e9),
                ratio(value),
                f"<={goals.PUBLIC_CALL_BOUND:g}x " + ("pass" if passed else "MISS"),
            ]
        )
    return list(PUBLIC_CALL_HEADERS), table


def public_call_goal_summary(entries):
    lines = []
    for entry in entries:
        value, passed = goals.public_call_verdict(entry)
        if passed is False:
            lines.append(
                f"MISS: emoji_scan.{entry['function']} <={goals.PUBLIC_CALL_BOUND:g}x _scan.{entry['function']} "
                f"on {entry['length']}-character messages, measured {ratio(value)}"
            )
    return lines


FIRST_CALL_HEADERS = (
    "language",
    "first us",
    "second us",
    "first/second",
    "first-call page faults",
    "goal",
    "process's first: first/second",
    "its page faults",
)


def first_call_rows(entries):
    table = []
    for entry in entries:
        if "error" in entry:
            table.append([entry["language"], entry["error"], "", "", "", "", "", ""])
            continue
        value, passed = goals.first_call_verdict(entry)
        table.append(
            [
                entry["language"],
                significant(entry["first"] * 1e6),
                significant(entry["second"] * 1e6),
                ratio(value),
                f"{entry['faults']:g}",
                f"<={goals.FIRST_CALL_BOUND:g}x: {'pass' if passed else 'MISS'}",
                ratio(entry["cold_ratio"]),
                f"{entry['cold_faults']:g}",
            ]
        )
    return list(FIRST_CALL_HEADERS), table


def first_call_goal_summary(entries):
    lines = []
    for entry in entries:
        value, passed = goals.first_call_verdict(entry)
        if passed is False:
            lines.append(
                f"MISS: demojize's first call in {entry['language']}: <={goals.FIRST_CALL_BOUND:g}x its second call, "
                f"measured {ratio(value)}"
            )
    return lines


def goal_summary(rows):
    lines = []
    for row in rows:
        if not row.get("built", True):
            continue
        for goal, value, passed in goals.verdicts(row):
            if passed is False:
                floor = floor_ratio(row, goal.against)
                where = (
                    FLOOR_WARM_BY.get(row.get("floor_warm_by"), "touching the str alone")
                    if goal.against == "warm"
                    else "building the list alone"
                )
                below = (
                    f"; below the {'machine' if goal.against == 'warm' else 'interpreter'}'s floor, "
                    f"where {where} shows {ratio(floor)}"
                    if floor is not None and not goal.met(floor)
                    else ""
                )
                lines.append(
                    f"MISS: {row['function']} on {row['corpus']} {size_label(row['size'])}: "
                    f"{goal.label()}, measured {ratio(value)}{below}"
                )
    return lines


def chart(rows, path):
    """A PNG with the speed-up over the peer and the distance to the limit; False without matplotlib."""
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        return False
    measured = [r for r in rows if r.get("built", True) and r.get("ours")]
    if not measured:
        return False
    functions = list(dict.fromkeys(r["function"] for r in measured))
    corpora = list(dict.fromkeys(r["corpus"] for r in measured))
    fig, axes = plt.subplots(1, 2, figsize=(15, 5.5))
    for ax, key, title, log in (
        (axes[0], "x_peer", "peer time / ours (higher is better)", True),
        (axes[1], "x_limit", "ours / limit (lower is better; 1 = the limit)", True),
    ):
        width = 0.8 / len(corpora)
        for j, corpus in enumerate(corpora):
            values, sizes = [], []
            for function in functions:
                candidates = [
                    r
                    for r in measured
                    if r["function"] == function
                    and r["corpus"] == corpus
                    and r.get("peer" if key == "x_peer" else "limit")
                ]
                best = max(candidates, key=lambda r: r["size"], default=None)
                if best is None:
                    values.append(0)
                    continue
                other = best["peer"] if key == "x_peer" else best["limit"]
                values.append(other / best["ours"] if key == "x_peer" else best["ours"] / other)
                sizes.append(best["size"])
            positions = [i + (j - (len(corpora) - 1) / 2) * width for i in range(len(functions))]
            ax.bar(positions, values, width, label=corpus)
        ax.set_xticks(range(len(functions)), functions, rotation=20)
        ax.set_title(title)
        if log and any(p.get_height() > 0 for p in ax.patches):
            ax.set_yscale("log")
        ax.axhline(1, color="black", linewidth=0.8)
        ax.grid(axis="y", alpha=0.3)
    axes[0].legend(title="corpus (at the largest size where both were timed)", fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    return True

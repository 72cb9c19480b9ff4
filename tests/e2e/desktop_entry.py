# SPDX-License-Identifier: GPL-3.0-or-later
"""Reading a .desktop file the way a desktop's menu does: its keys, and its Exec line split into
the command it runs."""


def read_keys(path):
    """The keys of the [Desktop Entry] group, with their raw values."""
    keys, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = line
                continue
            if group == "[Desktop Entry]" and "=" in line:
                key, value = line.split("=", 1)
                keys[key.strip()] = value.strip()
    return keys


def _unescape_string(value):
    out, i = [], 0
    escapes = {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value) and value[i + 1] in escapes:
            out.append(escapes[value[i + 1]])
            i += 2
        else:
            out.append(value[i])
            i += 1
    return "".join(out)


def exec_command(value):
    """The argument list of an Exec value: string escapes first, then double quotes, inside which
    a backslash escapes ", `, $ and itself. Field codes (%f, %u, ...) are dropped; %% is %."""
    text = _unescape_string(value)
    args, current, quoted, has_arg, i = [], [], False, False, 0
    while i < len(text):
        c = text[i]
        if quoted:
            if c == "\\" and i + 1 < len(text) and text[i + 1] in '"`$\\':
                current.append(text[i + 1])
                i += 1
            elif c == '"':
                quoted = False
            elif c == "%" and text[i + 1:i + 2] == "%":
                current.append("%")
                i += 1
            else:
                current.append(c)
        elif c == '"':
            quoted, has_arg = True, True
        elif c == " ":
            if has_arg or current:
                args.append("".join(current))
            current, has_arg = [], False
        elif c == "%" and i + 1 < len(text):
            if text[i + 1] == "%":
                current.append("%")
            i += 1
        else:
            current.append(c)
        i += 1
    if quoted:
        raise ValueError(f"unterminated quote in Exec={value}")
    if has_arg or current:
        args.append("".join(current))
    return args

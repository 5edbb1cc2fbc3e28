#!/usr/bin/env python3
"""Turns the form description (a Qt Designer .ui file) into ui_<name>.h for
the Win32 front end: a class Ui::<class> with one pointer member per
component and setupUi(widgets::TForm*), which creates the components in the
description's order and gives each property through its setter, the way uic
does for Qt. The description stays the only place the settings live."""
import sys
import xml.etree.ElementTree as ET


def cpp_string(text):
    out = []
    for byte in (text or "").encode("utf-8"):
        ch = chr(byte)
        if ch in '\\"':
            out.append("\\" + ch)
        elif 0x20 <= byte < 0x7F:
            out.append(ch)
        else:
            out.append("\\x%02X\"\"" % byte)  # closed, so the next character is not read as a hex digit
    return 'std::string("%s")' % "".join(out)


def setter(name):
    return "set" + name[0].upper() + name[1:]


def value_of(node):
    """The C++ expression for a property's value element."""
    kind = node.tag
    if kind == "string":
        return cpp_string(node.text)
    if kind == "number":
        return str(int(node.text))
    if kind == "bool":
        return "true" if node.text.strip() == "true" else "false"
    if kind in ("enum", "set"):
        return node.text.strip()
    if kind == "color":
        rgb = [int(node.findtext(c, "0")) for c in ("red", "green", "blue")]
        return "widgets::colorRgb(%d, %d, %d)" % tuple(rgb)
    raise ValueError("property value of kind <%s> is not supported" % kind)


def property_calls(target, widget):
    calls = []
    for prop in widget.findall("property"):
        name = prop.get("name")
        node = list(prop)[0]
        if node.tag == "rect":
            x, y, w, h = (int(node.findtext(c)) for c in ("x", "y", "width", "height"))
            calls.append("%s->setGeometry(%d, %d, %d, %d);" % (target, x, y, w, h))
        elif node.tag == "font":
            for part in node:
                if part.tag == "family":
                    calls.append("%s->setFontFamily(%s);" % (target, cpp_string(part.text)))
                else:
                    raise ValueError("font setting <%s> is not supported" % part.tag)
        else:
            calls.append("%s->%s(%s);" % (target, setter(name), value_of(node)))
    return calls


def generate(ui_path):
    root = ET.parse(ui_path).getroot()
    class_name = root.findtext("class")
    form = root.find("widget")
    form_name = form.get("name")
    children = form.findall("widget")
    headers = []
    for custom in root.iter("customwidget"):
        header = custom.findtext("header")
        if header and header not in headers:
            headers.append(header)

    lines = [
        "// Generated from %s by make_ui_header.py: do not edit." % ui_path.replace("\\", "/").split("/")[-1],
        "#pragma once",
        "#include <string>",
        "",
    ]
    lines += ['#include "%s"' % h for h in headers]
    lines += ["", "class Ui_%s {" % class_name, "public:"]
    for child in children:
        lines.append("    %s* %s = nullptr;" % (child.get("class"), child.get("name")))
    lines += ["", "    void setupUi(widgets::TForm* %s) {" % form_name]
    lines += ["        " + c for c in property_calls(form_name, form)]
    for child in children:
        name = child.get("name")
        lines.append("        %s = new %s(%s);" % (name, child.get("class"), form_name))
        lines += ["        " + c for c in property_calls(name, child)]
    stops = [t.text for t in root.findall("tabstops/tabstop")]
    for first, second in zip(stops, stops[1:]):
        lines.append("        %s->setTabOrder(%s, %s);" % (form_name, first, second))
    lines += ["    }", "};", "", "namespace Ui {", "class %s : public Ui_%s {};" % (class_name, class_name), "}", ""]
    return "\n".join(lines)


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_ui_header.py FORM.ui OUTPUT.h")
    text = generate(sys.argv[1])
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as out:
        out.write(text)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Reads vCard files as another address book would (python3-vobject, with
validation) and prints what it read: "file <path>", then per card a line
"card", and per property "<NAME>[;TYPE=<types>]=<value>" with structured
values joined by "|" and backslashes and line breaks written as \\ and \\n.
Any error of the reader ends the script with status 1."""
import sys

import vobject


def shown(text):
    return text.replace("\\", "\\\\").replace("\n", "\\n")


def value_of(prop):
    value = prop.value
    if isinstance(value, vobject.vcard.Name):
        parts = [value.family, value.given, value.additional, value.prefix, value.suffix]
    elif isinstance(value, vobject.vcard.Address):
        parts = [value.box, value.extended, value.street, value.city, value.region, value.code,
                 value.country]
    else:
        return shown(str(value))
    return "|".join(shown(" ".join(p) if isinstance(p, list) else str(p)) for p in parts)


def main(paths):
    for path in paths:
        print("file " + path)
        with open(path, encoding="utf-8", newline="") as stream:
            text = stream.read()
        for card in vobject.readComponents(text, validate=True):
            print("card")
            for prop in card.getChildren():
                types = prop.params.get("TYPE")
                name = prop.name + (";TYPE=" + ",".join(types) if types else "")
                print(name + "=" + value_of(prop))


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except Exception as error:  # the reader's refusal is the result
        print("error " + repr(error))
        sys.exit(1)

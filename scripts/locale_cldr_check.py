#!/usr/bin/python3
"""Compares locale items with CLDR's data (python3-babel), for the locale table's test.

Usage: locale_cldr_check.py ITEMS

ITEMS holds one item a line, UTF-8, tab-separated: identifier, locale name ("de_DE"), item
("decimal", "group", "minus", "day1".."day7" Monday first, "month1".."month12") and the value.
Prints one line "<identifier> <kind>" for each kind ("decimal", "group", "minus", "days",
"months") in which some value differs from CLDR, once per identifier and kind, with the first
differing value after a tab. A day or month name may match either CLDR's format or its
stand-alone form.
"""

import sys

from babel import Locale


def cldr_values(locale, item):
    symbols = locale.number_symbols
    if item == "decimal":
        return {symbols["decimal"]}
    if item == "group":
        return {symbols["group"]}
    if item == "minus":
        return {symbols["minusSign"]}
    if item.startswith("day"):
        index = int(item[3:]) - 1  # babel's days run from Monday, 0
        return {locale.days[context]["wide"][index] for context in ("format", "stand-alone")}
    if item.startswith("month"):
        index = int(item[5:])
        return {locale.months[context]["wide"][index] for context in ("format", "stand-alone")}
    raise ValueError(item)


def kind_of(item):
    if item.startswith("day"):
        return "days"
    if item.startswith("month"):
        return "months"
    return item


def main():
    reported = set()
    with open(sys.argv[1], encoding="utf-8") as f:
        for line in f:
            identifier, name, item, value = line.rstrip("\n").split("\t")
            locale = Locale.parse(name)
            if value in cldr_values(locale, item):
                continue
            key = (identifier, kind_of(item))
            if key not in reported:
                reported.add(key)
                print("%s %s\t%s" % (identifier, kind_of(item), value))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes BASIS.F, the basis module's demonstration definition file, from the demonstration food table.

Every nutrient column of database/demonstration/foods.csv gets an IS line with REF, LOW, UPPER and BAD in
the code table's units (the table's own). The values are made up for demonstration: a few main nutrients
are set by hand, every other REF is ten times the column's mean per 100 g; LOW, UPPER and BAD follow as
fixed shares of REF, and each section scales them by its factor. The file is code page 850.

    python3 modules/basis/data/make_basis_f.py > modules/basis/data/BASIS.F
"""

import csv
import math
import pathlib
import statistics
import sys

HERE = pathlib.Path(__file__).resolve().parent
FOODS = HERE.parents[2] / "database" / "demonstration" / "foods.csv"

# Adult REF values set by hand, in the code table's units.
BY_HAND = {
    "GJ": 9500, "GJZB": 10000, "GCAL": 2270, "GCZB": 2390, "ZW": 2600000, "ZE": 57000, "ZF": 75000,
    "ZK": 290000, "ZB": 30000, "VC": 100000, "VD": 20, "MNA": 1500, "MK": 4000, "MCA": 1000, "MMG": 350,
    "MP": 700, "MFE": 12000, "MZN": 9000,
}

# name, sex, first and last year, PAL, factor
GROUPS = [
    (20000, 1, "Demo Frauen 19 bis 64 Jahre", "", [
        ("Frauen 19 bis 50 Jahre", "FEMALE", 19, 50, "1,4", 0.85),
        ("Frauen 51 bis 64 Jahre", "FEMALE", 51, 64, "1,4", 0.8)]),
    (20001, 2, "Demo Männer 19 bis 64 Jahre", "", [
        ("Männer 19 bis 50 Jahre", "MALE", 19, 50, "1,4", 1.0),
        ("Männer 51 bis 64 Jahre", "MALE", 51, 64, "1,4", 0.95)]),
    (20002, 3, "Demo Kinder 7 bis 9 Jahre", "Set 3 ' no fibre-rich demonstration diet for children", [
        ("Mädchen 7 bis 9 Jahre", "FEMALE", 7, 9, "1,6", 0.6),
        ("Jungen 7 bis 9 Jahre", "MALE", 7, 9, "1,6", 0.65)]),
    (20003, 4, "Demo Gemeinschaftsverpflegung (GV)", "Set 4 ' the kitchen salts for everyone", [
        ("Gemeinschaftsverpflegung", "GV", None, None, "1,4", 0.9)]),
]


def rounded(value):
    """Two significant digits, at least 0.1."""
    value = max(value, 0.1)
    digits = 1 - int(math.floor(math.log10(value)))
    result = round(value, digits)
    return int(result) if result == int(result) and result >= 10 else result


def number(value):
    text = f"{value}"
    return text[:-2] if text.endswith(".0") else text


def nutrients():
    with FOODS.open(encoding="utf-8") as file:
        rows = list(csv.reader(file, delimiter=";"))
    header = rows[0]
    codes = header[header.index("IFCT") + 1:]
    result = []
    for code in codes:
        column = header.index(code)
        values = [float(row[column]) for row in rows[1:] if row[column]]
        result.append((code, BY_HAND.get(code, statistics.mean(values) * 10)))
    return result


def is_line(code, ref, factor):
    base = rounded(ref * factor)
    limits = [rounded(base * share) for share in (0.7, 1.0, 1.4, 2.0)]
    low, ref_value, upper, bad = limits
    return f"IS {code} REF = {number(ref_value)} LOW {number(low)} UPPER {number(upper)} BAD {number(bad)}"


def main():
    table = nutrients()
    out = []
    out.append("' DEMONSTRATION definition file of the basis module: groups, modifiers and indicators to try")
    out.append("' the system with. Its values are made up for the demonstration food table and are NOT the")
    out.append("' recommendations of any nutrition society. Written by make_basis_f.py; code page 850.")
    out.append("")
    out.append("Presentations GJ")
    out.append("GERMAN = Energie_(Demo) Unit = kJ")
    out.append("GERMAN = Energie_in_kcal_(Demo) Unit = kcal Y = X/4.1868 Last")
    out.append("End Presentations")
    for code, sort, name, extra, sections in GROUPS:
        out.append("")
        out.append(f"Group {code}")
        out.append(f"GERMAN {name.replace(' ', '_')}")
        out.append(f"Sort {sort}")
        if extra:
            out.append(extra)
        for title, sex, first, last, pal, factor in sections:
            out.append(f"Sex {sex}")
            if first is not None:
                out.append(f"MinAge {first}")
                out.append(f"MaxAge {last} J")
            out.append(f"PAL {pal}")
            out.append(f"Name GERMAN Demo_{title.replace(' ', '_')}")
            out.extend(is_line(c, ref, factor) for c, ref in table)
        out.append("End")
    out.append("")
    out.append("Modifier 30001")
    out.append("GERMAN Demo_Ballaststoffreich")
    out.append("Sort 10")
    out.append("Exclude 1 ' one fibre diet at a time")
    out.append("Set 1")
    out.append("if NOT 3")
    out.append("Help 30001")
    out.append("Name GERMAN Demo_alle")
    out.append("IS ZB KBW KBN ALL SCALE 1.3")
    out.append("End")
    out.append("")
    out.append("Modifier 30002")
    out.append("GERMAN Demo_Natriumarm_mit_Gewichtskontrolle")
    out.append("Sort 11")
    out.append("Exclude 2")
    out.append("Set 2")
    out.append("if NOT 4")
    out.append("Let ZIEL = 0.9")
    out.append("Name GERMAN Demo_alle")
    out.append("IS MNA ALL SCALE 0.6")
    out.append("IS GJ GJZB GCAL GCZB ALL SCALE ZIEL")
    out.append("IS @BMI REF = 22 LOW 18.5 UPPER 25 BAD 30")
    out.append("Indicator_Group GEW")
    out.append("GERMAN Demo_Gewicht Demo_Gew.")
    out.append("Indicator BMI")
    out.append("GERMAN Demo_Body-Mass-Index kg/m2")
    out.append("Value BMI")
    out.append("Fuzzy @BMI")
    out.append("Time 30")
    out.append("End")
    out.append("End")
    out.append("End")
    sys.stdout.buffer.write(("\r\n".join(out) + "\r\n").encode("cp850"))


if __name__ == "__main__":
    main()

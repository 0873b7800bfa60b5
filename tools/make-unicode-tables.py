#!/usr/bin/env python3
"""Writes the engine's tables taken from Unicode's character database:

src/engine/script_table.inc: the letters, marks, digits and punctuation of
every script Unicode encodes beyond Latin, Greek, Cyrillic, the ideographs,
kana and Hangul syllables (which the plausibility model knows one by one or
in bands), as runs of code points, each with its script (the first word of
its characters' names: DEVANAGARI, THAI, ETHIOPIC...); and the code points
below U+10000 that Unicode gives no character.

src/engine/vietnamese_table.inc: the letters with a tone mark that
Windows-1258 writes as a letter and a combining mark, and back.

Run it again with a newer Python to take a newer Unicode; commit all three.
"""
import os, sys, unicodedata

# Scripts whose names take two words ("OLD ITALIC", "TAI THAM").
TWO_WORDS = {"OLD", "NEW", "TAI", "INSCRIPTIONAL", "CAUCASIAN", "PAHAWH", "HANIFI", "MASARAM",
             "GUNJALA", "NYIAKENG", "MEETEI", "KAYAH", "SYLOTI", "OL", "SORA", "WARANG", "PAU",
             "MENDE", "PSALTER", "ZANABAZAR", "DIVES", "LINEAR", "ANATOLIAN", "EGYPTIAN",
             "CYPRO-MINOAN", "IMPERIAL", "MEROITIC", "KHITAN", "CANADIAN"}
# Known elsewhere, or signs rather than the letters of a script.
SKIP = {"LATIN", "GREEK", "CYRILLIC", "CJK", "HIRAGANA", "KATAKANA", "KATAKANA-HIRAGANA", "HALFWIDTH",
        "FULLWIDTH", "COMBINING", "MODIFIER", "IDEOGRAPHIC", "VARIATION", "DIGIT", "SUPERSCRIPT",
        "SUBSCRIPT", "VULGAR", "FRACTION", "NUMBER", "CIRCLED", "PARENTHESIZED", "NEGATIVE", "DOUBLE",
        "DOUBLE-STRUCK", "MATHEMATICAL", "ROMAN", "SMALL", "SCRIPT", "BLACK-LETTER", "TURNED",
        "PLANCK", "EULER", "OHM", "KELVIN", "ANGSTROM", "ALEF", "BET", "GIMEL", "DALET", "INFORMATION",
        "MUSICAL", "DINGBAT", "SEGMENTED", "COUNTING", "TALLY", "VERTICAL", "NORTH", "EXTENDED",
        "VEDIC", "INDIC", "MASU", "HANGZHOU", "VIETNAMESE"}
KINDS = {"L": "Letter", "M": "Mark", "N": "Digit", "P": "Punctuation"}


def general_punctuation(c):
    """Punctuation every script shares (dashes, quotes, CJK's and the
    full-width forms'), which the model knows apart."""
    return 0x2000 <= c <= 0x2BFF or 0x2E00 <= c <= 0x2E7F or 0x3000 <= c <= 0x303F or 0xFE00 <= c <= 0xFFFF


def script_of(name):
    words = name.split()
    script = " ".join(words[:2]) if words[0] in TWO_WORDS and len(words) > 1 else words[0]
    return None if words[0] in SKIP else script


def runs():
    found = []
    for c in range(0x370, 0x30000):
        ch = chr(c)
        category = unicodedata.category(ch)
        if category == "Nd":
            kind = "Digit"
        elif category[0] in "LM" or (category[0] == "P" and not general_punctuation(c)):
            kind = KINDS[category[0]]
        else:
            continue
        name = unicodedata.name(ch, "")
        script = script_of(name) if name else None
        if script is None or (script == "HANGUL" and 0xAC00 <= c <= 0xD7A3):
            continue
        if found and found[-1][1] == c - 1 and found[-1][2:] == [script, kind]:
            found[-1][1] = c
        else:
            found.append([c, c, script, kind])
    return found


def unassigned():
    """The runs of code points below U+10000 that Unicode gives no character
    (the surrogates and private use are given)."""
    gaps = []
    for c in range(0x10000):
        if unicodedata.category(chr(c)) != "Cn":
            continue
        if gaps and gaps[-1][1] == c - 1:
            gaps[-1][1] = c
        else:
            gaps.append([c, c])
    return gaps


def vietnamese(out):
    """Each letter Windows-1258 has, with each tone mark it writes after a
    letter: the letter that the two make."""
    tones = [0x300, 0x301, 0x303, 0x309, 0x323]
    letters = set()
    for byte in range(256):
        try:
            letters.add(bytes([byte]).decode("cp1258"))
        except UnicodeDecodeError:
            pass
    pairs = []
    for c in range(0xC0, 0x1EFA):
        parts = unicodedata.normalize("NFD", chr(c))
        marks = [p for p in parts if ord(p) in tones]
        if len(marks) != 1 or chr(c) in letters:
            continue
        base = unicodedata.normalize("NFC", parts.replace(marks[0], ""))
        if len(base) == 1 and base in letters:
            pairs.append((ord(base), ord(marks[0]), c))
    with open(out, "w", encoding="ascii") as f:
        f.write("// Written by tools/make-unicode-tables.py from Unicode %s; do not edit.\n" % unicodedata.unidata_version)
        f.write("// A letter and a tone mark, and the letter they make.\n")
        f.write("constexpr ToneMarked kToneMarked[] = {\n")
        for base, tone, c in pairs:
            f.write("    {0x%04X, 0x%04X, 0x%04X},\n" % (base, tone, c))
        f.write("};\n")
    print(f"{len(pairs)} letters with tone marks written to {out}")


def capitals(found):
    """The capitals among the runs' letters below U+10000 whose small letter
    is one character of the same script: (capital, small)."""
    pairs = []
    for first, last, script, kind in found:
        if kind != "Letter" or last > 0xFFFF:
            continue
        for c in range(first, last + 1):
            small = chr(c).lower()
            if small != chr(c) and len(small) == 1 and unicodedata.name(small, "").split()[0] == script.split()[0]:
                pairs.append((c, ord(small)))
    return pairs


def other_capitals():
    """The capitals of Latin Extended-A and -B, Greek and Cyrillic whose small
    letter is one character of the same block: (capital, small)."""
    pairs = []
    for first, last in ((0x100, 0x24F), (0x370, 0x3FF), (0x400, 0x52F)):
        for c in range(first, last + 1):
            small = chr(c).lower()
            if unicodedata.category(chr(c)) == "Lu" and len(small) == 1 and first <= ord(small) <= last:
                pairs.append((c, ord(small)))
    return pairs


def main(out):
    found = runs()
    names = sorted({r[2] for r in found})
    with open(out, "w", encoding="ascii") as f:
        f.write("// Written by tools/make-unicode-tables.py from Unicode %s; do not edit.\n" % unicodedata.unidata_version)
        f.write("// The scripts, by name, and the runs of their characters by kind.\n")
        f.write("constexpr const char* kScriptNames[] = {\n")
        for i in range(0, len(names), 6):
            f.write("    " + " ".join('"%s",' % n for n in names[i:i + 6]) + "\n")
        f.write("};\nconstexpr ScriptRun kScriptRuns[] = {\n")
        for first, last, script, kind in found:
            f.write("    {0x%04X, 0x%04X, %d, ScriptKind::%s},\n" % (first, last, names.index(script), kind))
        f.write("};\n// Capital letters of those scripts, and their small letters.\n")
        f.write("constexpr CaseLetters kScriptCapitals[] = {\n")
        for capital, small in capitals(found):
            f.write("    {0x%04X, 0x%04X},\n" % (capital, small))
        f.write("};\n// The capitals of the rest of Latin, Greek and Cyrillic, and their small letters.\n")
        f.write("constexpr CaseLetters kOtherCapitals[] = {\n")
        for capital, small in other_capitals():
            f.write("    {0x%04X, 0x%04X},\n" % (capital, small))
        f.write("};\n// The code points below U+10000 that Unicode gives no character.\n")
        f.write("constexpr CodePointRun kUnassigned[] = {\n")
        for first, last in unassigned():
            f.write("    {0x%04X, 0x%04X},\n" % (first, last))
        f.write("};\n")
    print(f"{len(found)} runs of {len(names)} scripts written to {out}")


if __name__ == "__main__":
    engine = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src", "engine")
    main(os.path.join(engine, "script_table.inc"))
    vietnamese(os.path.join(engine, "vietnamese_table.inc"))

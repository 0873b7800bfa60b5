#!/usr/bin/env python3
"""Real sentences per language, from the message catalogues (.mo) that
Debian's packages ship: what translators wrote for each program's messages,
those of the installed packages and LibreOffice's (whose language packages
are fetched from Debian's archive and unpacked here, not installed).

Writes <out>/<lang>.tune.txt and <out>/<lang>.measure.txt, one text a line.
A catalogue goes wholly to one side, chosen by its name, so that what the
model is tuned on is kept apart from what it is measured on.
"""
import glob, hashlib, os, re, struct, subprocess, sys, unicodedata

# The languages, and the locale folders they are read from.
LANGUAGES = {
    "ru": ["ru"], "uk": ["uk"], "bg": ["bg"], "sr": ["sr"], "el": ["el"],
    "pl": ["pl"], "cs": ["cs"], "hu": ["hu"], "de": ["de"], "fr": ["fr"],
    "es": ["es"], "pt": ["pt", "pt_BR"], "tr": ["tr"], "he": ["he"],
    "lt": ["lt"], "ja": ["ja"], "zh_CN": ["zh_CN"], "zh_TW": ["zh_TW"],
    "ko": ["ko"], "en": [],  # English: the catalogues' own messages
    # Languages the evaluation does not score, learnt all the same: their
    # correct text must be left alone too.
    "da": ["da"], "sv": ["sv"], "nb": ["nb", "nn"], "is": ["is"], "fi": ["fi"],
    "nl": ["nl"], "it": ["it"], "ca": ["ca"], "ro": ["ro"], "sk": ["sk"],
    "sl": ["sl"], "hr": ["hr"], "et": ["et"], "lv": ["lv"], "vi": ["vi"],
    "id": ["id"], "sq": ["sq"], "eu": ["eu"], "gl": ["gl"], "ga": ["ga"],
    "cy": ["cy"], "af": ["af"], "eo": ["eo"], "ms": ["ms"], "be": ["be"],
    "mk": ["mk"], "kk": ["kk"], "fa": ["fa"], "ar": ["ar"],
    # The scripts of South and South-East Asia, the Caucasus, Ethiopia, and
    # more languages of the Arabic, Hebrew and Cyrillic scripts.
    "th": ["th"], "ur": ["ur"], "hi": ["hi"], "ne": ["ne"], "mr": ["mr"],
    "bn": ["bn", "bn_IN", "bn_BD"], "as": ["as"], "pa": ["pa"], "gu": ["gu"],
    "or": ["or"], "ta": ["ta"], "te": ["te"], "kn": ["kn"], "ml": ["ml"],
    "si": ["si"], "km": ["km"], "ka": ["ka"], "hy": ["hy"], "am": ["am"],
    "mn": ["mn"], "ug": ["ug"], "ps": ["ps"], "yi": ["yi"],
    # Latin-script languages with no code page of their own, written with
    # the circumflexes, breves and cedillas that misread Baltic and Central
    # European text shows too: their right text looked misread to a model
    # that did not know them.
    "az": ["az"], "ku": ["ku"], "tk": ["tk"], "oc": ["oc"], "fur": ["fur"],
    "wa": ["wa"], "br": ["br"], "gd": ["gd"], "csb": ["csb"],
    # Held out of training altogether (HELD_OUT): measured only.
    "lo": ["lo"], "my": ["my"], "dz": ["dz"], "dv": ["dv"], "ti": ["ti"],
    "chr": ["chr"], "iu": ["iu"],
    "uz": ["uz"], "mt": ["mt"], "ast": ["ast"], "an": ["an"], "fo": ["fo"],
    "yo": ["yo"],
}

# Languages the model never sees: every text of theirs goes to the
# measuring side, to show that the repair does not depend on knowing a
# script's language (the first six), nor a Latin-script language's (the
# rest, whose right text a model that did not know them left alone).
HELD_OUT = {"lo", "my", "dz", "dv", "chr", "iu", "uz", "mt", "ast", "an", "fo", "yo"}
# Languages with a handful of catalogues, which one side could take whole:
# their texts are split one by one instead.
BY_TEXT = {"ur", "ti", "ps", "yi"}

def read_mo(path):
    """The (message, translation) pairs of a compiled catalogue."""
    data = open(path, "rb").read()
    magic = struct.unpack("<I", data[:4])[0]
    order = "<" if magic == 0x950412DE else ">"
    _, count, originals, translations = struct.unpack(order + "4I", data[4:20])
    pairs = []
    for i in range(count):
        olen, ooff = struct.unpack(order + "2I", data[originals + 8 * i:originals + 8 * i + 8])
        tlen, toff = struct.unpack(order + "2I", data[translations + 8 * i:translations + 8 * i + 8])
        original = data[ooff:ooff + olen]
        translation = data[toff:toff + tlen]
        if not original:
            continue  # the header
        # Plural forms are NUL-separated: the first of each.
        pairs.append((original.split(b"\0")[0], translation.split(b"\0")[0]))
    return pairs

ACCELERATOR = re.compile(r"(?<![\w&_])[_&](?=\w)")
PLACEHOLDER = re.compile(r"%(\d+\$)?[-+ #0]*[\d*]*(\.[\d*]+)?[hlLqjzt]*([sdiuxXfgcp%])|\$\{?\w+\}?|\{\w*\}|<[^>]{1,40}>")

def placeholder(match):
    """What a program would put in the place of a placeholder: a number, a
    name, a per cent sign; markup goes."""
    kind = match.group(3)
    if kind == "%":
        return "%"
    if kind in ("d", "i", "u", "x", "X", "f", "g"):
        return "0"
    return "" if match.group(0).startswith("<") else "x"

def clean(text):
    """A message as a person would read it: no accelerator marks, what a
    program would put for its placeholders, no markup, one line."""
    text = ACCELERATOR.sub("", text)
    text = PLACEHOLDER.sub(placeholder, text)
    text = re.sub(r"\\[nt]|[\r\n\t]+", " ", text)
    text = re.sub(r"[ \t\r\n\f\v]+", " ", text).strip(" :")
    return unicodedata.normalize("NFC", text)

def letters(text):
    return sum(ch.isalpha() for ch in text)

# LibreOffice's name for each language's package, where it has one.
LIBREOFFICE = {
    "ru": "ru", "uk": "uk", "bg": "bg", "sr": "sr", "el": "el", "pl": "pl", "cs": "cs", "hu": "hu",
    "de": "de", "fr": "fr", "es": "es", "pt": "pt", "tr": "tr", "he": "he", "lt": "lt", "ja": "ja",
    "zh_CN": "zh-cn", "zh_TW": "zh-tw", "ko": "ko", "da": "da", "sv": "sv", "nb": "nb", "is": "is",
    "fi": "fi", "nl": "nl", "it": "it", "ca": "ca", "ro": "ro", "sk": "sk", "sl": "sl", "hr": "hr",
    "et": "et", "lv": "lv", "vi": "vi", "id": "id", "sq": "sq", "eu": "eu", "gl": "gl", "ga": "ga",
    "cy": "cy", "af": "af", "eo": "eo", "be": "be", "mk": "mk", "kk": "kk", "fa": "fa", "ar": "ar",
    "th": "th", "hi": "hi", "ne": "ne", "mr": "mr", "bn": "bn", "as": "as", "pa": "pa-in", "gu": "gu",
    "or": "or", "ta": "ta", "te": "te", "kn": "kn", "ml": "ml", "si": "si", "km": "km", "ka": "ka",
    "hy": "hy", "am": "am", "mn": "mn", "ug": "ug", "dz": "dz",
    "ku": "kmr", "uz": "uz", "oc": "oc", "ast": "ast", "br": "br", "gd": "gd",
}

def libreoffice_catalogues(out):
    """Fetches and unpacks LibreOffice's language packages once; returns
    where each language's catalogues are."""
    unpacked = os.path.join(out, "libreoffice")
    folders = {}
    for lang, code in LIBREOFFICE.items():
        tree = os.path.join(unpacked, code)
        if not os.path.isdir(tree):
            os.makedirs(tree, exist_ok=True)
            subprocess.run(["apt-get", "download", "-qq", f"libreoffice-l10n-{code}"], cwd=tree,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for deb in glob.glob(os.path.join(tree, "*.deb")):
                subprocess.run(["dpkg-deb", "-x", deb, tree], check=True)
                os.remove(deb)
        found = glob.glob(os.path.join(tree, "usr/lib/libreoffice/program/resource/*/LC_MESSAGES"))
        if found:
            folders[lang] = found[0]
    return folders

def side(domain, lang, text):
    """A catalogue goes to "measure" one time in three, by its name."""
    if lang in HELD_OUT:
        return "measure"
    key = text if lang in BY_TEXT else domain
    return "measure" if int(hashlib.sha1(key.encode()).hexdigest(), 16) % 3 == 0 else "tune"

def main(out):
    os.makedirs(out, exist_ok=True)
    libreoffice = libreoffice_catalogues(out)
    for lang, folders in LANGUAGES.items():
        texts = {"tune": set(), "measure": set()}
        sources = [f"/usr/share/locale/{folder}/LC_MESSAGES" for folder in folders or ["de"]]
        # English messages: the msgids of any catalogue (here German's).
        own = libreoffice.get(lang if folders else "de")
        if own:
            sources.append(own)
        for folder in sources:
            for path in glob.glob(f"{folder}/*.mo"):
                domain = ("libreoffice-" if "libreoffice" in folder else "") + os.path.basename(path)[:-3]
                try:
                    pairs = read_mo(path)
                except Exception:
                    continue
                for original, translation in pairs:
                    raw = original if lang == "en" else translation
                    try:
                        text = clean(raw.decode("utf-8"))
                    except UnicodeDecodeError:
                        continue
                    if letters(text) >= 3 and letters(text) * 2 >= len(text):
                        texts[side(domain, lang, text)].add(text)
        for name, items in texts.items():
            # Texts that the other side holds as well stay on the tuning side only.
            if name == "measure":
                items -= texts["tune"]
            with open(os.path.join(out, f"{lang}.{name}.txt"), "w", encoding="utf-8") as f:
                for text in sorted(items):
                    f.write(text + "\n")
        print(f"{lang}: {len(texts['tune'])} to tune on, {len(texts['measure'])} to measure on")

if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/corpus")

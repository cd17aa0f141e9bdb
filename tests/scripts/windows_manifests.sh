#!/bin/bash
# The package-manager manifests scripts/package-windows writes beside the zip
# (scripts/lib/windows-manifests.py), for a zip made here: the Scoop manifest
# and the winget manifest set, checked with jsonschema against schemas written
# below from each format's documented field rules (the published schema files
# cannot be installed on this machine), and against the zip itself: its
# SHA-256, the program's path inside it, the release address of its tag.
set -euo pipefail
SRC=${SRC:?SRC must name the source folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

name=zemblo-installer-v1.2.3-windows-x64
mkdir -p "$work/stage/$name"
printf 'MZ not really a program' >"$work/stage/$name/zemblo-installer.exe"
(cd "$work/stage" && zip -q -r -X "$work/$name.zip" "$name")
python3 "$SRC/scripts/lib/windows-manifests.py" "$work/$name.zip" quarnvale/oszmar-zemblo v1.2.3 \
  "Lanterns of Oszmar" "$work/out" >"$work/made" || fail "the manifests were not written"

python3 - "$work" "$name" <<'PY' || fail "the manifests do not hold"
import hashlib, json, os, re, sys, zipfile
import jsonschema, yaml

work, name = sys.argv[1], sys.argv[2]
zip_path = os.path.join(work, name + ".zip")
sha = hashlib.sha256(open(zip_path, "rb").read()).hexdigest()
release = "https://github.com/quarnvale/oszmar-zemblo/releases/download/v1.2.3/" + name + ".zip"

# Scoop: an app manifest's documented fields (version, url with its hash, bin,
# checkver and autoupdate); a hash is 64 hexadecimal digits (sha256 implied).
url = {"type": "string", "pattern": "^https?://"}
scoop_schema = {
    "type": "object",
    "required": ["version", "description", "homepage", "license", "url", "hash", "bin",
                 "checkver", "autoupdate"],
    "properties": {
        "version": {"type": "string", "pattern": r"^[\w.\-+_]+$"},
        "description": {"type": "string", "minLength": 1},
        "homepage": url,
        "license": {"type": "string", "minLength": 1},
        "url": url,
        "hash": {"type": "string", "pattern": "^([a-fA-F0-9]{64})$"},
        "extract_dir": {"type": "string"},
        "bin": {"type": "array", "minItems": 1, "items": {
            "anyOf": [{"type": "string"},
                      {"type": "array", "minItems": 1, "items": {"type": "string"}}]}},
        "pre_install": {"type": "string"},
        "persist": {"type": "string"},
        "checkver": {"type": "object", "required": ["github"], "properties": {"github": url},
                     "additionalProperties": False},
        "autoupdate": {"type": "object", "required": ["url"],
                       "properties": {"url": {"type": "string", "pattern": r"^https?://.*\$version"},
                                      "extract_dir": {"type": "string"}},
                       "additionalProperties": False},
    },
    "additionalProperties": False,
}
scoop_path = os.path.join(work, "out/scoop/oszmar-zemblo-installer.json")
scoop = json.load(open(scoop_path))
jsonschema.validate(scoop, scoop_schema)
assert scoop["version"] == "1.2.3", scoop["version"]
assert scoop["url"] == release, scoop["url"]
assert scoop["hash"] == sha
names = zipfile.ZipFile(zip_path).namelist()
assert scoop["extract_dir"] + "/" + scoop["bin"][0][0] in names, names
# The update's address for this very version is this release's.
assert scoop["autoupdate"]["url"].replace("$version", "1.2.3") == release
assert scoop["checkver"]["github"] == "https://github.com/quarnvale/oszmar-zemblo"

# winget 1.6.0: the three files of a multi-file manifest and the fields each
# requires, with the identifier, version, locale and hash patterns of the format.
ident = {"type": "string", "pattern": r"^[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?\"<>|\x01-\x1f]{1,32}){1,7}$", "maxLength": 128}
version = {"type": "string", "pattern": r"^[^\\/:*?\"<>|\x01-\x1f]+$", "maxLength": 128}
locale = {"type": "string", "pattern": r"^([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*$"}
mv = {"const": "1.6.0"}
common = {"PackageIdentifier": ident, "PackageVersion": version, "ManifestVersion": mv}
def doc(kind, required, props):
    p = dict(common)
    p.update(props)
    p["ManifestType"] = {"const": kind}
    return {"type": "object", "additionalProperties": False, "properties": p,
            "required": ["PackageIdentifier", "PackageVersion", "ManifestType", "ManifestVersion"] + required}
text = lambda lo, hi: {"type": "string", "minLength": lo, "maxLength": hi}
schemas = {
    "version": doc("version", ["DefaultLocale"], {"DefaultLocale": locale}),
    "installer": doc("installer", ["Installers"], {
        "InstallerType": {"enum": ["msix", "msi", "appx", "exe", "zip", "inno", "nullsoft", "wix", "burn", "pwa", "portable"]},
        "NestedInstallerType": {"enum": ["msix", "msi", "appx", "exe", "inno", "nullsoft", "wix", "burn", "portable"]},
        "NestedInstallerFiles": {"type": "array", "minItems": 1, "maxItems": 1024, "items": {
            "type": "object", "required": ["RelativeFilePath"], "additionalProperties": False,
            "properties": {"RelativeFilePath": text(1, 512), "PortableCommandAlias": text(1, 40)}}},
        "Installers": {"type": "array", "minItems": 1, "maxItems": 1024, "items": {
            "type": "object", "required": ["Architecture", "InstallerUrl", "InstallerSha256"],
            "additionalProperties": False,
            "properties": {"Architecture": {"enum": ["x86", "x64", "arm", "arm64", "neutral"]},
                           "InstallerUrl": {"type": "string", "pattern": "^([Hh][Tt][Tt][Pp][Ss]?)://.+$", "maxLength": 2048},
                           "InstallerSha256": {"type": "string", "pattern": "^[A-Fa-f0-9]{64}$"}}}},
    }),
    "defaultLocale": doc("defaultLocale", ["PackageLocale", "Publisher", "PackageName", "License", "ShortDescription"], {
        "PackageLocale": locale, "Publisher": text(2, 256), "PackageName": text(2, 256),
        "PackageUrl": {"type": "string", "pattern": "^([Hh][Tt][Tt][Pp][Ss]?)://.+$"},
        "License": text(3, 512), "ShortDescription": text(3, 256)}),
}
files = {"version": "quarnvale.oszmar-zemblo.yaml",
         "installer": "quarnvale.oszmar-zemblo.installer.yaml",
         "defaultLocale": "quarnvale.oszmar-zemblo.locale.en-US.yaml"}
assert sorted(os.listdir(os.path.join(work, "out/winget"))) == sorted(files.values())
docs = {}
for kind, f in files.items():
    docs[kind] = yaml.safe_load(open(os.path.join(work, "out/winget", f)))
    jsonschema.validate(docs[kind], schemas[kind])
    assert docs[kind]["PackageIdentifier"] == "quarnvale.oszmar-zemblo"
    assert docs[kind]["PackageVersion"] == "1.2.3", repr(docs[kind]["PackageVersion"])
inst = docs["installer"]
assert inst["InstallerType"] == "zip" and inst["NestedInstallerType"] == "portable"
assert inst["Installers"][0]["InstallerSha256"] == sha.upper()
assert inst["Installers"][0]["InstallerUrl"] == release
path = inst["NestedInstallerFiles"][0]["RelativeFilePath"].replace("\\", "/")
assert path in names, (path, names)
assert docs["version"]["DefaultLocale"] == docs["defaultLocale"]["PackageLocale"] == "en-US"
PY
echo "Windows package manifests: ok"

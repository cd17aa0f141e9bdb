#!/usr/bin/env python3
"""Writes the package-manager manifests of the Windows zip, for a maintainer to
submit: a Scoop manifest (OUT/scoop/NAME.json) and a winget manifest set of
the portable kind (OUT/winget/ID.yaml, ID.installer.yaml, ID.locale.en-US.yaml).
Both point at the zip as the project's release of TAG on the code host.

  windows-manifests.py ZIP REPO TAG TITLE OUT [WEB_BASE]
"""
import hashlib
import json
import os
import sys


def yaml_text(value):
    # Plain scalars where YAML reads them back as the same text; quoted otherwise.
    s = str(value)
    plain = s and s.strip() == s and all(c.isalnum() or c in "-_./:\\ " for c in s)
    if plain and s.lower() not in ("yes", "no", "true", "false", "null", "on", "off", "~"):
        if not s.replace(".", "").isdigit():
            return s
    return json.dumps(s)


def yaml_doc(kind, fields):
    lines = ["# winget %s manifest, ManifestVersion 1.6.0" % kind, ""]

    def put(key, value, indent):
        pad = "  " * indent
        if isinstance(value, list):
            lines.append("%s%s:" % (pad, key))
            for item in value:
                first = True
                for k, v in item.items():
                    lead = pad + ("- " if first else "  ")
                    if isinstance(v, (list, dict)):
                        raise ValueError("nested too deep")
                    lines.append("%s%s: %s" % (lead, k, yaml_text(v)))
                    first = False
        else:
            lines.append("%s%s: %s" % (pad, key, yaml_text(value)))

    for k, v in fields:
        put(k, v, 0)
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) not in (6, 7):
        sys.exit(__doc__)
    zip_path, repo, tag, title, out = argv[1:6]
    web = argv[6] if len(argv) == 7 else "https://github.com"
    owner, name = repo.split("/", 1)
    with open(zip_path, "rb") as f:
        sha256 = hashlib.sha256(f.read()).hexdigest()
    zip_name = os.path.basename(zip_path)
    folder = zip_name[:-len(".zip")]
    version = tag[1:] if tag[:1] == "v" and tag[1:2].isdigit() else tag
    home = "%s/%s" % (web, repo)
    url = "%s/releases/download/%s/%s" % (home, tag, zip_name)
    description = "Builds %s from your own copy of the game (the zemblo installer)" % title
    alias = name + "-installer"

    scoop = {
        "version": version,
        "description": description,
        "homepage": home,
        "license": "Unknown",
        "url": url,
        "hash": sha256,
        "extract_dir": folder,
        "bin": [["zemblo-installer.exe", alias]],
        # A portable copy in Scoop's folder, its data kept across updates.
        "pre_install": "Set-Content -Path \"$dir\\portable.txt\" -Value ''",
        "persist": "zemblo-data",
        "checkver": {"github": home},
        "autoupdate": {
            "url": "%s/releases/download/v$version/zemblo-installer-v$version-windows-x64.zip"
                   % home,
            "extract_dir": "zemblo-installer-v$version-windows-x64",
        },
    }
    os.makedirs(os.path.join(out, "scoop"), exist_ok=True)
    scoop_path = os.path.join(out, "scoop", alias + ".json")
    with open(scoop_path, "w") as f:
        json.dump(scoop, f, indent=2)
        f.write("\n")

    ident = "%s.%s" % (owner, name)
    head = [("PackageIdentifier", ident), ("PackageVersion", version)]
    docs = {
        ident + ".yaml": yaml_doc("version", head + [
            ("DefaultLocale", "en-US"), ("ManifestType", "version"),
            ("ManifestVersion", "1.6.0")]),
        ident + ".installer.yaml": yaml_doc("installer", head + [
            ("InstallerType", "zip"),
            ("NestedInstallerType", "portable"),
            ("NestedInstallerFiles", [{"RelativeFilePath": folder + "\\zemblo-installer.exe",
                                       "PortableCommandAlias": alias}]),
            ("Installers", [{"Architecture": "x64", "InstallerUrl": url,
                             "InstallerSha256": sha256.upper()}]),
            ("ManifestType", "installer"), ("ManifestVersion", "1.6.0")]),
        ident + ".locale.en-US.yaml": yaml_doc("defaultLocale", head + [
            ("PackageLocale", "en-US"), ("Publisher", owner),
            ("PackageName", title + " zemblo installer"), ("PackageUrl", home),
            ("License", "Unknown"), ("ShortDescription", description),
            ("ManifestType", "defaultLocale"), ("ManifestVersion", "1.6.0")]),
    }
    winget = os.path.join(out, "winget")
    os.makedirs(winget, exist_ok=True)
    for file_name, text in docs.items():
        with open(os.path.join(winget, file_name), "w") as f:
            f.write(text)
    print(scoop_path)
    print(winget)


if __name__ == "__main__":
    main(sys.argv)

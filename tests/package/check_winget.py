#!/usr/bin/env python3
"""check_winget.py MANIFEST_DIR MSI VERSION

The winget manifest beside an MSI: three YAML files that parse, of one
schema version, for one package and version, whose installer is this MSI
(its SHA-256, its name at the end of the URL, its product code, upgrade
code and publisher). Prints each fault and exits 1 if there is any."""
import hashlib
import os
import re
import subprocess
import sys

import yaml


def msi_properties(msi):
    out = subprocess.run(["msiinfo", "export", msi, "Property"], check=True, capture_output=True, text=True).stdout
    return dict(line.split("\t", 1) for line in out.splitlines()[3:] if "\t" in line)


def main():
    folder, msi, version = sys.argv[1:4]
    faults = []
    names = sorted(os.listdir(folder))
    docs = {}
    for name in names:
        text = open(os.path.join(folder, name), encoding="utf-8").read()
        if "@" in text:
            faults.append(f"{name} still holds a placeholder: {re.findall(r'@[A-Z_0-9]+@', text)}")
        try:
            docs[name] = (yaml.safe_load(text), text)
        except yaml.YAMLError as error:
            faults.append(f"{name} does not parse: {error}")
    by_type = {doc.get("ManifestType"): (name, doc, text) for name, (doc, text) in docs.items() if isinstance(doc, dict)}
    if sorted(by_type) != ["defaultLocale", "installer", "version"] or len(names) != 3:
        faults.append(f"the manifest is {names} of types {sorted(by_type)}, not one version, installer and defaultLocale file")
        report(faults)
    version_doc = by_type["version"][1]
    ident = version_doc.get("PackageIdentifier")
    expected_names = {"version": f"{ident}.yaml", "installer": f"{ident}.installer.yaml",
                      "defaultLocale": f"{ident}.locale.{version_doc.get('DefaultLocale')}.yaml"}
    for kind, (name, doc, text) in by_type.items():
        if name != expected_names[kind]:
            faults.append(f"the {kind} file is {name}, not {expected_names[kind]}")
        for field, want in (("PackageIdentifier", ident), ("PackageVersion", version),
                            ("ManifestVersion", version_doc.get("ManifestVersion"))):
            if doc.get(field) != want:
                faults.append(f"{name}: {field} is {doc.get(field)!r}, not {want!r}")
        schema = re.search(r"\$schema=https://aka\.ms/winget-manifest\.(\w+)\.([0-9.]+)\.schema\.json", text)
        if not schema or schema.groups() != (kind, str(doc.get("ManifestVersion"))):
            faults.append(f"{name}: its schema line does not name the {kind} schema of its ManifestVersion")
    locale = by_type["defaultLocale"][1]
    if locale.get("PackageLocale") != version_doc.get("DefaultLocale"):
        faults.append("the defaultLocale file's PackageLocale is not the version file's DefaultLocale")
    for field in ("Publisher", "PackageName", "License", "ShortDescription"):
        if not locale.get(field):
            faults.append(f"the defaultLocale file has no {field}")

    installer = by_type["installer"][1]
    properties = msi_properties(msi)
    sha256 = hashlib.sha256(open(msi, "rb").read()).hexdigest()
    entries = installer.get("Installers") or []
    if len(entries) != 1:
        faults.append(f"{len(entries)} installers, not one")
    for entry in entries:
        if str(entry.get("InstallerSha256", "")).lower() != sha256:
            faults.append(f"InstallerSha256 is {entry.get('InstallerSha256')}, the MSI's is {sha256.upper()}")
        if not str(entry.get("InstallerUrl", "")).endswith("/" + os.path.basename(msi)):
            faults.append(f"InstallerUrl {entry.get('InstallerUrl')} does not end in {os.path.basename(msi)}")
        if entry.get("Architecture") != "x64":
            faults.append(f"Architecture is {entry.get('Architecture')}, not x64")
    if installer.get("InstallerType") != "msi" or installer.get("Scope") != "user":
        faults.append("the installer is not a per-user msi (InstallerType, Scope)")
    if installer.get("ProductCode") != properties.get("ProductCode"):
        faults.append(f"ProductCode is {installer.get('ProductCode')}, the MSI's is {properties.get('ProductCode')}")
    arp = (installer.get("AppsAndFeaturesEntries") or [{}])[0]
    for field, want in (("ProductCode", properties.get("ProductCode")), ("UpgradeCode", properties.get("UpgradeCode")),
                        ("DisplayVersion", version), ("Publisher", properties.get("Manufacturer")),
                        ("DisplayName", properties.get("ProductName"))):
        if arp.get(field) != want:
            faults.append(f"AppsAndFeaturesEntries' {field} is {arp.get(field)!r}, the MSI's is {want!r}")
    if locale.get("Publisher") != properties.get("Manufacturer"):
        faults.append(f"Publisher is {locale.get('Publisher')!r}, the MSI's is {properties.get('Manufacturer')!r}")
    report(faults)


def report(faults):
    for fault in faults:
        print("FAIL:", fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()

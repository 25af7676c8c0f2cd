#!/usr/bin/env python3
"""Keeps the language tables data/i18n/en.json and data/i18n/zh.json in step with the data.

The English table holds two kinds of entries:
  - interface texts ("ui.*"), written by hand in en.json and kept as they are;
  - texts taken from the data files, rewritten here at every run:
      campaign.<hash>    a dialogue line, a speaker's name or an objective of the campaign
                         (data/task/dialogue.json, data/task/task.json), keyed by the first
                         12 hexadecimal digits of the MD5 of its English text, so a line keeps
                         its key when levels are added, moved or remade around it;
      actor.<id>         the name of a unit, hero or building type (data/config/config.xml);
      hero.<id>.blurb    the hero panel's line on a hero (data/ui/heroes.json);
      skill.<Hero>.<n>.name / .effect, prompt.<what>   (data/ui/skills.json);
      terrain.<n>        the tile card's terrain names (data/ui/hud.json).

The Chinese table must have the same keys. The script drops Chinese entries whose key the
English table no longer has and lists the keys it lacks.

  scripts/make-i18n.py                     rewrite en.json, list what zh.json lacks
  scripts/make-i18n.py --missing FILE      also write the missing entries to FILE as
                                           {key: English text}, ready to be translated
  scripts/make-i18n.py --merge FILE        take the translations in FILE ({key: Chinese}) into zh.json
  scripts/make-i18n.py --check             change nothing; exit 1 when en.json is out of date
                                           or zh.json lacks keys

Exit status: 0 when zh.json has every key, 1 when some are missing, 2 on unusable input.
"""

import argparse
import hashlib
import json
import os
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GENERATED = ("campaign.", "actor.", "hero.", "skill.", "prompt.", "terrain.")


def campaign_key(text):
    return "campaign." + hashlib.md5(text.encode("utf-8")).hexdigest().upper()[:12]


def fail(message):
    print("make-i18n: " + message, file=sys.stderr)
    sys.exit(2)


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        fail(f"{path}: {e}")


def campaign_texts(data):
    """The campaign's texts a player reads, in file order, each once."""
    texts = []
    dialogue = read_json(os.path.join(data, "task", "dialogue.json"))
    for line in dialogue.get("text", []):
        if not isinstance(line, dict):
            continue
        for member in ("Hero", "text"):
            value = line.get(member)
            if isinstance(value, str) and value:
                texts.append(value)
    task = read_json(os.path.join(data, "task", "task.json"))
    for action in task.get("ActionRefine", []):
        if isinstance(action, dict):
            value = action.get("changeDescription")
            if isinstance(value, str) and value:
                texts.append(value)
    return list(dict.fromkeys(texts))


def data_entries(data):
    entries = {}
    for text in campaign_texts(data):
        key = campaign_key(text)
        if key in entries and entries[key] != text:
            fail(f"two campaign texts share the key {key}: change one of them a little")
        entries[key] = text
    config = os.path.join(data, "config", "config.xml")
    try:
        root = ET.parse(config).getroot()
    except (OSError, ET.ParseError) as e:
        fail(f"{config}: {e}")
    for actor in root.iter("actor"):
        if actor.get("id") and actor.get("name"):
            entries["actor." + actor.get("id")] = actor.get("name")
    heroes = read_json(os.path.join(data, "ui", "heroes.json"))
    for hero in heroes.get("heroes", []):
        if hero.get("id") and hero.get("blurb"):
            entries[f"hero.{hero['id']}.blurb"] = hero["blurb"]
    skills = read_json(os.path.join(data, "ui", "skills.json"))
    for hero in skills.get("heroes", []):
        for n, skill in enumerate(hero.get("skills", []), start=1):
            for member in ("name", "effect"):
                if skill.get(member):
                    entries[f"skill.{hero['type']}.{n}.{member}"] = skill[member]
    for what, text in skills.get("prompts", {}).items():
        entries["prompt." + what] = text
    hud = read_json(os.path.join(data, "ui", "hud.json"))
    for n, name in enumerate(hud.get("terrainNames", [])):
        entries[f"terrain.{n}"] = name
    return entries


def write_table(path, table):
    text = json.dumps(dict(sorted(table.items())), ensure_ascii=False, indent=2) + "\n"
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--data", default=os.path.join(ROOT, "data"))
    parser.add_argument("--missing", help="write the entries zh.json lacks to this file")
    parser.add_argument("--merge", help="take these translations ({key: text}) into zh.json")
    parser.add_argument("--check", action="store_true", help="change nothing, report only")
    args = parser.parse_args()

    folder = os.path.join(args.data, "i18n")
    en_path, zh_path = os.path.join(folder, "en.json"), os.path.join(folder, "zh.json")
    en = read_json(en_path) if os.path.exists(en_path) else {}
    zh = read_json(zh_path) if os.path.exists(zh_path) else {}
    if not isinstance(en, dict) or not isinstance(zh, dict):
        fail("the language tables must be JSON objects")

    new_en = {k: v for k, v in en.items() if not k.startswith(GENERATED)}
    new_en.update(data_entries(args.data))
    if args.merge:
        merged = read_json(args.merge)
        unknown = [k for k in merged if k not in new_en]
        if unknown:
            fail(f"{args.merge}: keys the English table lacks: {', '.join(unknown[:5])}")
        zh.update(merged)
    dropped = sorted(k for k in zh if k not in new_en)
    new_zh = {k: v for k, v in zh.items() if k in new_en}
    missing = sorted(k for k in new_en if k not in new_zh)

    if args.check:
        stale = new_en != en
        if stale:
            print("en.json is out of date: run scripts/make-i18n.py")
        for k in missing:
            print(f"zh.json lacks {k}: {new_en[k]}")
        return 1 if stale or missing else 0

    os.makedirs(folder, exist_ok=True)
    write_table(en_path, new_en)
    write_table(zh_path, new_zh)
    for k in dropped:
        print(f"dropped from zh.json (no longer used): {k}")
    for k in missing:
        print(f"zh.json lacks {k}: {new_en[k]}")
    if args.missing:
        with open(args.missing, "w", encoding="utf-8") as f:
            json.dump({k: new_en[k] for k in missing}, f, ensure_ascii=False, indent=2)
            f.write("\n")
    print(f"{len(new_en)} keys, {len(missing)} missing from zh.json")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())

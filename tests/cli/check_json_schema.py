#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Vardello developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Validates JSON documents against a JSON Schema: check_json_schema.py SCHEMA FILE...

Prints one line per invalid document and exits 1 when any is invalid."""
import json
import sys

import jsonschema


def main() -> int:
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)
    bad = 0
    for path in sys.argv[2:]:
        with open(path, encoding="utf-8") as f:
            document = json.load(f)
        for error in validator.iter_errors(document):
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{path}: /{where}: {error.message}")
            bad = 1
    return bad


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Collects every user-visible text into resources/translations/*.ts.

Texts come from L("...") calls in the sources (context "Tunora"), from
Ln("singular", "plural", n) calls (a numerus entry under the plural text) and
from the <string> properties of the .ui layouts (context: the layout's class).
Existing translations are kept, numerus forms included."""
import ast
import pathlib
import re
import sys
import xml.etree.ElementTree as ET
from xml.sax.saxutils import escape

ROOT = pathlib.Path(__file__).resolve().parent.parent
CALL = re.compile(r'\bL\(\s*((?:"(?:[^"\\]|\\.)*"\s*)+)\)')
LITERAL = re.compile(r'"((?:[^"\\]|\\.)*)"')
PLURAL = re.compile(r'\bLn\(\s*"(?:[^"\\]|\\.)*"\s*,\s*"((?:[^"\\]|\\.)*)"')


def c_string(body):
    # C escapes (\n, \t, \", \\, \xNN, UTF-8 bytes) to text.
    return ast.literal_eval('b"' + body + '"').decode('utf-8') if body.isascii() else \
        ast.literal_eval('"' + body + '"')


def source_texts():
    found = {}
    for path in sorted((ROOT / 'src').rglob('*')):
        if path.suffix not in ('.cpp', '.h'):
            continue
        text = path.read_text(encoding='utf-8')
        for match in CALL.finditer(text):
            value = ''.join(c_string(m.group(1)) for m in LITERAL.finditer(match.group(1)))
            line = text.count('\n', 0, match.start()) + 1
            found.setdefault(value, (path.relative_to(ROOT), line, False))
        for match in PLURAL.finditer(text):
            line = text.count('\n', 0, match.start()) + 1
            found.setdefault(c_string(match.group(1)), (path.relative_to(ROOT), line, True))
    return {'Tunora': found}


def ui_texts():
    contexts = {}
    for path in sorted((ROOT / 'src').rglob('*.ui')):
        tree = ET.parse(path)
        context = tree.getroot().findtext('class')
        found = contexts.setdefault(context, {})
        for string in tree.getroot().iter('string'):
            if string.get('notr') == 'true' or not (string.text or '').strip():
                continue
            found.setdefault(string.text, (path.relative_to(ROOT), 0, False))
    return contexts


def read_ts(path):
    known = {}
    if not path.exists():
        return known
    for context in ET.parse(path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            translation = message.find('translation')
            forms = [f.text or '' for f in translation.iter('numerusform')] if translation is not None else []
            known[(name, message.findtext('source'))] = forms if forms else (message.findtext('translation') or '')
    return known


def write_ts(path, language, contexts, known):
    out = ['<?xml version="1.0" encoding="utf-8"?>', '<!DOCTYPE TS>',
           f'<TS version="2.1" language="{language}">']
    for name in sorted(contexts):
        out.append('<context>')
        out.append(f'    <name>{escape(name)}</name>')
        for source, (where, line, numerus) in sorted(contexts[name].items()):
            translation = known.get((name, source), '')
            attr = '' if translation else ' type="unfinished"'
            out.append('    <message numerus="yes">' if numerus else '    <message>')
            out.append(f'        <location filename="../../{where}" line="{line}"/>')
            out.append(f'        <source>{escape(source)}</source>')
            if numerus:
                forms = translation if isinstance(translation, list) else ['', '']
                out.append(f'        <translation{attr}>')
                for form in forms:
                    out.append(f'            <numerusform>{escape(form)}</numerusform>')
                out.append('        </translation>')
            else:
                out.append(f'        <translation{attr}>{escape(translation)}</translation>')
            out.append('    </message>')
        out.append('</context>')
    out.append('</TS>')
    path.write_text('\n'.join(out) + '\n', encoding='utf-8')
    missing = sum(1 for n in contexts for s in contexts[n] if not known.get((n, s)))
    return missing


def main():
    contexts = source_texts()
    contexts.update(ui_texts())
    status = 0
    for path in sorted((ROOT / 'resources' / 'translations').glob('tunora_*.ts')):
        language = path.stem.split('_', 1)[1]
        missing = write_ts(path, language, contexts, read_ts(path))
        print(f'{path.relative_to(ROOT)}: {missing} untranslated')
        status |= 1 if missing and '--check' in sys.argv else 0
    return status


if __name__ == '__main__':
    sys.exit(main())

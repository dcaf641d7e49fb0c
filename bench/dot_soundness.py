#!/usr/bin/env python3
"""How sound the class diagrams of a project are, read back with Graphviz's
own parser (gvpr): the share of edges that join two declared, labelled nodes,
and the edges that end at a node named after a type parameter of their source.

Usage: bench/dot_soundness.py SOURCE-DIR DOT-FILE-OR-DIR...

Type parameters are read from the Java sources with a light scan: those of
every type and generic method of a file count for every type of that file, so
the figure is an upper bound. A directory of .dot files (--split-packages) is
summed over its files.
"""
import collections
import os
import re
import subprocess
import sys

# One line per node (name, label) and per edge (tail, head). Graphviz gives a
# node that no statement declared the default label "\N".
GVPR = r'''
N { printf("N\t%s\t%s\n", gsub(gsub($.name, "\n", " "), "\t", " "), gsub(gsub(aget($, "label"), "\n", " "), "\t", " ")); }
E { printf("E\t%s\t%s\n", gsub(gsub($.tail.name, "\n", " "), "\t", " "), gsub(gsub($.head.name, "\n", " "), "\t", " ")); }
'''

TOKEN = re.compile(r'[A-Za-z_$\u0080-\uffff][\w$\u0080-\uffff]*|[{}<>;,@().?&\[\]]')
COMMENT_OR_TEXT = re.compile(r'//[^\n]*|/\*.*?\*/|"""(?:\\.|[^\\])*?"""|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'',
                             re.S)
MODIFIERS = {'public', 'protected', 'private', 'static', 'final', 'abstract', 'synchronized', 'native',
             'default', 'strictfp'}


def type_params(tokens, i):
    """Names declared by the parameter list opening at tokens[i] == '<', and the index after it."""
    names, depth, expect = [], 0, True
    while i < len(tokens):
        t = tokens[i]
        if t == '<':
            depth += 1
        elif t == '>':
            depth -= 1
            if depth == 0:
                return names, i + 1
        elif depth == 1 and t == ',':
            expect = True
        elif depth == 1 and t == '@':
            i += 2  # the annotation's name; its arguments are not expected here
            continue
        elif depth == 1 and expect and re.match(r'\w', t):
            names.append(t)
            expect = False
        elif t in '{};(':
            return [], i  # not a parameter list
        i += 1
    return names, i


def scan_file(text):
    """(package, qualified names of the file's types, every type parameter name of the file)."""
    tokens = TOKEN.findall(COMMENT_OR_TEXT.sub(' ', text))
    package, types, params = '', [], set()
    stack, depth, pending = [], 0, None
    i = 0
    while i < len(tokens):
        t = tokens[i]
        prev = tokens[i - 1] if i > 0 else ''
        if t == 'package' and depth == 0 and not package:
            j = i + 1
            while j < len(tokens) and tokens[j] != ';':
                j += 1
            package = ''.join(tokens[i + 1:j])
            i = j
        elif t in ('class', 'interface', 'enum', 'record') and prev != '.' and i + 1 < len(tokens):
            name = tokens[i + 1]
            pending = name
            types.append('.'.join([package] * bool(package) + [n for n, _ in stack] + [name]))
            if i + 2 < len(tokens) and tokens[i + 2] == '<':
                found, _ = type_params(tokens, i + 2)
                params.update(found)
        elif t == '<' and (prev in MODIFIERS or prev in ('{', ';', '}')):
            found, _ = type_params(tokens, i)
            params.update(found)
        elif t == '{':
            depth += 1
            if pending:
                stack.append((pending, depth))
                pending = None
        elif t == '}':
            if stack and stack[-1][1] == depth:
                stack.pop()
            depth -= 1
        elif t == ';' and pending:
            pending = None
        i += 1
    return package, types, params


def node_id(name):
    return name.replace('.', '_').replace('-', '_')


def scan_sources(root):
    params_by_node = {}
    for directory, _, files in os.walk(root):
        for f in files:
            if not f.endswith('.java'):
                continue
            with open(os.path.join(directory, f), encoding='utf-8', errors='replace') as fh:
                _, types, params = scan_file(fh.read())
            for t in types:
                params_by_node.setdefault(node_id(t), set()).update(params)
    return params_by_node


def shown_name(node, label):
    """The type name a node stands for: the record's name line, the library box's name, or the node's own name."""
    if label in ('\\N', ''):
        return node.strip('"').replace('_', '.').rsplit('.', 1)[-1]
    if label.startswith('{'):
        head = label[1:].split('|', 1)[0]
        return head.rsplit('\\n', 1)[-1]
    return label.rsplit('\\n', 1)[-1].rsplit('.', 1)[-1]


def read_dot(path):
    out = subprocess.run(['gvpr', GVPR, path], capture_output=True, text=True, errors='replace')
    if out.returncode != 0:
        sys.exit(f'gvpr failed on {path}: {out.stderr.strip()}')
    labels, edges = {}, []
    for line in out.stdout.splitlines():
        parts = line.split('\t')
        if parts[0] == 'N' and len(parts) == 3:
            labels[parts[1]] = parts[2]
        elif parts[0] == 'E' and len(parts) == 3:
            edges.append((parts[1], parts[2]))
    return labels, edges


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    params = scan_sources(sys.argv[1])
    for target in sys.argv[2:]:
        files = [target]
        if os.path.isdir(target):
            files = sorted(os.path.join(target, f) for f in os.listdir(target) if f.endswith('.dot'))
        total = joined = 0
        on_params = collections.Counter()
        for path in files:
            labels, edges = read_dot(path)
            declared = {n for n, l in labels.items() if l not in ('\\N', '')}
            for tail, head in edges:
                total += 1
                joined += tail in declared and head in declared
                name = shown_name(head, labels.get(head, '\\N'))
                if name in params.get(tail.strip('"'), ()):
                    on_params[(os.path.basename(path), head)] += 1
        share = 100.0 * joined / total if total else 100.0
        print(f'{target}: {len(files)} file(s), {total} edges, {joined} join declared labelled nodes '
              f'({share:.1f}%), {sum(on_params.values())} edges reach {len(on_params)} node(s) named '
              f'after a type parameter of their source')
        for (f, head), n in on_params.most_common(5):
            print(f'  {f}: {head} ({n} edges)')


if __name__ == '__main__':
    main()

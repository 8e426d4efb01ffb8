#!/usr/bin/env python3
"""Finds the free functions that the program's headers declare and nothing uses.

Reads every C++ source of the product folders, the tests, the benchmarks and
the fuzz targets (and the .def lists, which macros expand), with comments and
string literals removed. A name declared at namespace scope in a product
header is a free function; every other place its name stands (a call, an
address taken, a use in a .def list or a macro) is a use. A name with no use
is reported, unless tools/uncalled_allow.txt lists it with why it stays. A
listed name that is used again or no longer declared is told as a note, and
so (with --tests) is a name used only by the tests; notes do not fail the
check.

Usage: find_uncalled_functions.py [--tests] [SOURCE_DIR]; --tests lists the
names used only by the tests. Exit status 0 when nothing is
reported, 1 otherwise. Finds names, not overloads: a use of any function of
the same name counts, so it can miss a dead function but never reports a used
one.
"""
import os
import re
import sys

PRODUCT = ["core", "engine", "formroutines", "calc", "statements", "diagnostics", "printing",
           "assembly", "platform", "views", "app", "tools"]
OTHERS = ["tests", "bench", "fuzz"]
KEYWORDS = {"if", "for", "while", "switch", "return", "sizeof", "alignof", "decltype", "static_assert",
            "noexcept", "alignas", "operator", "requires", "catch", "explicit", "throw", "typeid"}
TOKEN = re.compile(r"[A-Za-z_]\w*|[{}();=]|::|\S")


def strip(text):
    """Blanks comments, string and character literals and preprocessor lines, keeping lines."""
    out = []
    i, n = 0, len(text)
    at_line_start = True
    while i < n:
        c = text[i]
        if at_line_start and c == "#":
            # A preprocessor line (with its continuations) holds no declaration.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    i += 1
                i += 1
            continue
        if c == "\n":
            at_line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            at_line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("\n" * text.count("\n", i, end))
            i = end
            continue
        m = re.match(r'R"([^(]*)\(', text[i:i + 20]) if c == "R" else None
        if m:
            end = text.find(")" + m.group(1) + '"', i)
            end = n if end < 0 else end + len(m.group(1)) + 2
            out.append(' "" ' + "\n" * text.count("\n", i, end))
            i = end
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" 0 ")
            i = j + 1
            continue
        out.append(c)
        i += 1
    return "".join(out)


def scan(text):
    """Yields (name, is_declaration) for each identifier.

    A declaration is the name of a function declared or defined at namespace
    scope: the identifier before the first '(' of a statement that stands
    directly in namespaces, with no '=' before it."""
    stack = []  # "ns" for a namespace body, "other" for any other brace
    statement = []
    pending_namespace = False
    tokens = TOKEN.findall(text)
    for k, tok in enumerate(tokens):
        at_namespace_scope = all(s == "ns" for s in stack)
        if tok == "{":
            if at_namespace_scope:
                head = [t for t in statement]
                pending_namespace = "namespace" in head and "=" not in head and "(" not in head
                decl = declared_name(statement)
                if decl is not None:
                    yield decl
            stack.append("ns" if at_namespace_scope and pending_namespace else "other")
            pending_namespace = False
            statement = []
            continue
        if tok == "}":
            if stack:
                stack.pop()
            statement = []
            continue
        if tok == ";":
            if at_namespace_scope:
                decl = declared_name(statement)
                if decl is not None:
                    yield decl
            statement = []
            continue
        if at_namespace_scope:
            statement.append(tok)
        elif re.match(r"[A-Za-z_]", tok):
            yield (tok, False)
    return


def declared_name(statement):
    """The function a namespace-scope statement declares, as (name, True), else None; the
    statement's other identifiers are reported through the caller as uses."""
    # Uses inside the statement (default arguments, initialisers) are counted by uses_of().
    if not statement or statement[0] in ("using", "typedef", "namespace", "static_assert", "extern",
                                         "friend", "class", "struct", "enum", "union", "template"):
        if not statement or statement[0] != "template":
            return None
        # template <...> R Name(...): skip the parameter list.
        depth = 0
        for idx, tok in enumerate(statement):
            if tok == "<":
                depth += 1
            elif tok == ">":
                depth -= 1
                if depth == 0:
                    statement = statement[idx + 1:]
                    break
        if not statement or statement[0] in ("class", "struct", "using", "union"):
            return None
    for idx, tok in enumerate(statement):
        if tok == "=":
            return None
        if tok == "(":
            if idx == 0:
                return None
            name = statement[idx - 1]
            if not re.match(r"[A-Za-z_]\w*$", name) or name in KEYWORDS:
                return None
            if idx >= 2 and statement[idx - 2] in ("operator", "~"):
                return None
            if idx >= 2 and statement[idx - 2] == "::":
                return None  # an out-of-class member definition
            # A call in a namespace-scope macro use (QUILLON_X(Name)) is no declaration.
            if idx == 1 and name.isupper():
                return None
            return (name, True)
    return None


def uses_in(text):
    """Counts every identifier of the stripped text, and separately its declarations."""
    uses, declarations = {}, {}
    for tok in TOKEN.findall(text):
        if re.match(r"[A-Za-z_]", tok):
            uses[tok] = uses.get(tok, 0) + 1
    for name, is_decl in scan(text):
        if is_decl:
            declarations[name] = declarations.get(name, 0) + 1
    return uses, declarations


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    root = os.path.abspath(args[0] if args else os.path.join(os.path.dirname(__file__), ".."))
    files = []
    for top in PRODUCT + OTHERS:
        for dirpath, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp", ".def", ".inc")):
                    files.append(os.path.relpath(os.path.join(dirpath, name), root))
    declared = {}  # name -> first header declaring it
    product_uses, test_uses = {}, {}
    for rel in sorted(files):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            text = strip(f.read())
        is_product = rel.split(os.sep)[0] in PRODUCT
        uses, declarations = uses_in(text)
        if is_product and rel.endswith(".h") and "/generated/" not in rel:
            for name in declarations:
                declared.setdefault(name, rel)
        target = product_uses if is_product else test_uses
        for name, count in uses.items():
            # A declaration or definition is no use of the name.
            count -= declarations.get(name, 0) if not rel.endswith(".def") else 0
            if count > 0:
                target[name] = target.get(name, 0) + count

    allowed = {}
    allow_path = os.path.join(root, "tools", "uncalled_allow.txt")
    if os.path.exists(allow_path):
        with open(allow_path, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    name, _, why = line.partition(" ")
                    allowed[name] = why.strip()

    failures = []
    test_only = []
    for name, header in sorted(declared.items(), key=lambda item: (item[1], item[0])):
        if product_uses.get(name, 0) > 0:
            continue
        if test_uses.get(name, 0) > 0:
            test_only.append(f"{header}: {name}")
            continue
        if name not in allowed:
            failures.append(f"{header}: {name} is declared and nothing uses it")
    # A stale row of the list is told, not refused, so that a change that
    # comes to use a listed function lands.
    stale = []
    for name in sorted(allowed):
        if name not in declared:
            stale.append(f"tools/uncalled_allow.txt: {name} is no longer declared in a product header")
        elif product_uses.get(name, 0) > 0 or test_uses.get(name, 0) > 0:
            stale.append(f"tools/uncalled_allow.txt: {name} is used now; take it off the list")

    if "--tests" in sys.argv:
        print(f"{len(test_only)} function(s) used only by the tests:")
        for line in test_only:
            print("  " + line)
    for line in failures + stale:
        print(line)
    print(f"{len(declared)} free functions declared in product headers; "
          f"{len(failures)} reported, {len(test_only)} used only by the tests, {len(allowed)} allowed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

// The resource compiler: text sources (UTF-8) to the resources of an
// English and a French resource file. Used by tools/build_resources and by
// tests; the source format is described below. Reads bitmap files
// named by a source, nothing else.
#pragma once

#include "core/base/expected.h"
#include "core/settings/resource_files.h"

#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace quillon {

// Source format. Lines are UTF-8; "#" at the start of a line (after blanks)
// makes a comment; blank lines are ignored. A line starting with "@" starts
// a block; the lines after it belong to it. A line of a block may start with "en" or
// "fr" to belong to one language only.
//
//   @texts G              numbered texts of group G:
//     N en TEXT           text N in English; "fr" the French one. Every
//     N fr TEXT           text needs both. Escapes: \n line end, \t tab,
//                         \\ backslash, \s a blank (to keep a final blank).
//   @cellmap N            cell map (600, N): pairs "SOURCE TARGET", any number a line
//   @places               place tables (2000, 1..12):
//     PROVINCE CODE NAME  PROVINCE is BC AB SK MB ON QC NB NS PE NF YT NT;
//                         CODE 0..254; NAME the rest of the line
//   @postal               postal table (2000, 13):
//     PREFIX CODE [SUFFIX:CODE ...]
//   @popup N              popup list (500, N):
//     width W             the code width (0 hides codes)
//     title en TEXT       the title; and "title fr TEXT"
//     CODE en TEXT        a choice (CODE -1: a heading); and "CODE fr TEXT"
//   @records G N           a binary resource (G, N) of fields, in order:
//     [en|fr] u8|u16|s16|u32|s32 V V ...   little-endian numbers
//     [en|fr] textK TEXT  TEXT in K bytes (OEM), cut or padded with NULs
//     [en|fr] cstr TEXT   TEXT and a NUL
//     [en|fr] line TEXT   TEXT and a line feed
//   @formtree             the form tree (200, 0), one entry a line:
//     LEVEL FORM NUMBER | en LABEL | en TITLE | fr LABEL | fr TITLE
//                         FORM -1 a heading, -2 not openable; NUMBER "-"
//                         for none; the level rises by one at most
//   @formextra            forms outside the tree (200, 1):
//     FORM | en LABEL | en TITLE | fr LABEL | fr TITLE
//   @dialog N             French texts of dialog N, (1200, N) in the French
//     TEXT                file only: one line per item; "=" keeps the item's
//                         own text
//   @bitmap N FILE         (300, N) from a BMP file (relative to the source);
//   @bitmap N en FILE      or one per language
struct ResourceSource {
    std::string name;            // for messages
    std::string text;            // the whole source, UTF-8
    std::filesystem::path base;  // folder of files the source names
};

struct CompiledResources {
    std::vector<ResourceItem> english;
    std::vector<ResourceItem> french;
};

// Compiles the sources. Refused, naming the source and line: an unknown
// block or field, a bad number, a text without its other language, a
// (group, index) given twice, a missing bitmap file.
Expected<CompiledResources> CompileResourceSources(std::span<const ResourceSource> sources);

}  // namespace quillon

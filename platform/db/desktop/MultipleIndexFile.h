#pragma once
// The tags of a dBASE multiple index file (.MDX).
//
// Its first four pages of 512 bytes are the file header and the tag table: each entry gives a
// tag's name and the page of the tag's header, which holds the tag's options and its key
// expression. Only those are read, never the tags' keys.

#include "platform/db/desktop/IndexTags.h"

class CodePage;
class QIODevice;

// The tags of the multiple index in `file`, in the order of its tag table, names and keys in
// the table's code page `page`. A file that is damaged or cut short anywhere in what is read
// yields no tag.
IndexTags readMultipleIndexTags(QIODevice& file, const CodePage& page);

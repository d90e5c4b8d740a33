#pragma once
// The tags of a FoxPro compound index file (.CDX).
//
// A compound index is a compact index whose keys are the tag names (ten characters) and whose
// record numbers are the places of the tags' own headers in the file; each tag header holds
// its options and its key expression. Only that much is read: the tag directory's nodes, leaf
// after leaf, and each tag's header, never the tags' keys.

#include "platform/db/desktop/IndexTags.h"

class CodePage;
class QIODevice;

// The tags of the compound index in `file`, in the order they were made (the order of their
// headers in the file), names and keys in the table's code page `page`. A file that is no
// compound index, or is damaged or cut short anywhere in what is read, yields no tag.
IndexTags readCompoundIndexTags(QIODevice& file, const CodePage& page);

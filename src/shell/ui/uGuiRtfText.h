#pragma once
// The rich text of dictionary entries as the entry editor edits it: the RTF
// of its formatting commands (bold, italic, underline, paragraph alignment,
// superscript and subscript, font, size and colour) read into a text
// document and written back. Text outside Latin-1 is kept through \u.
#include <QString>

class QTextDocument;

// True when the RTF holds nothing but what the editor writes, so that a
// rewrite keeps every part of it. Anything else (tables, pictures, styles,
// "\*" destinations, unknown control words) makes it false: such an entry
// is edited as its source.
bool RtfIsEditable(const QString& rtf);

// Reads the RTF into the document (emptied first). Plain text that is not
// RTF becomes the document's text.
void RtfToDocument(const QString& rtf, QTextDocument& document);

// The document as RTF: a font table and a colour table of what it uses, then
// one paragraph per block.
QString DocumentToRtf(const QTextDocument& document);

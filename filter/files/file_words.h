#pragma once
// The small readers and writers both filter file forms share: texts ended by a NUL byte in the pool file,
// words and names in the text file (where "_" stands for a blank).

#include "common/files/in_file.h"
#include "common/files/out_file.h"
#include "framework/cstring.h"

// The characters up to the next NUL (consumed) or the end, of which at most limit are kept.
CString ReadNulText(CInFile& in, int limit);
void WriteNulText(COutFile& out, const CString& text);

// The next word of a text file, at most limit characters of it (the rest is read and dropped).
CString ReadTextWord(CInFile& in, int limit = 255);
// A name as a word: blanks and control characters written as "_", and "_" read as blanks, cut to a filter
// name's length.
CString WordOfName(const CString& name);
CString NameOfWord(const CString& word);

// A condition's limit as a word that reads back to the same double: "oo" above 1e30, else the shortest
// decimal that does (in fixed-point form, or with an exponent where that form would be too long).
CString LimitWord(double value);

// A word as a condition's limit: "oo" or a number; false (the value 0) for a word that holds none, such
// as a "nan".
bool LimitOfWord(const CString& word, double& value);

// Nothing left to read, or the file unusable.
bool FileEnded(const CInFile& in);

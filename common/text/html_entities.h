#pragma once
// Three conversions of German texts: HTML entities, the umlauts of the OEM code page (850) to Windows-1252,
// and the cleaning of control and high characters. The OEM umlaut bytes (0x81 0x84 0x8E 0x94 0x99 0x9A
// 0xE1 0xE6) are other characters in Windows-1252 („ ” ™ š Ž á æ), so they are mapped only in texts the
// caller names as OEM.

#include "framework/cstring.h"

enum class TextCodePage { ansi, oem };

// "&" and the double quote first, then "<", ">", the umlauts, "ß" and "µ".
CString& ToHtml(CString& text, TextCodePage page = TextCodePage::ansi);
// The eight OEM umlaut bytes of an OEM text become their Windows-1252 characters.
CString& OemUmlautsToAnsi(CString& text);
// Removes the control characters but tab, line feed and carriage return, and every byte above 127 but
// the German letters, "å" and "µ"; an OEM text first has its umlauts converted.
CString& CleanText(CString& text, TextCodePage page = TextCodePage::ansi);

#pragma once
// The session part of a plan's header: the person values and the evaluation operator of a session row
// copied into the header, with the defaults of blank columns, and the values the plan module may change
// written back.

class CKundeRec;
class CPlanHeader;
class CSitzungRec;

// Fills the header from the positioned session row; a client row given replaces the session's sex.
void FillSessionDataRecord(const CKundeRec* client, const CSitzungRec& session, CPlanHeader& record);
// The memo, diet, sex, age, height, weight and body fat into the row (not written); a height, weight or
// body fat of 0 or -1 leaves its column empty.
void PutSessionDataRecord(const CPlanHeader& record, CSitzungRec& session);

#include "records/client_recs.h"

namespace {
constexpr LONG kKundeTable = 10100000;
constexpr LONG kSitzungTable = 10100005;
}  // namespace

CKundeRec::CKundeRec(BOOL writable) : CTableRec(kKundeTable, writable) {
  const SHORT n = FieldCount();
  m_layout = (n == 31 || n >= 36) ? 2 : 1;
  using W = BlankWrite;
  if (m_layout == 2) {
    m_groups = {
        {0,
         0,
         {Text(1, FKType),
          Text(2, FKProvider),
          Text(3, Kunden_Nr),
          Text(4, Anrede),
          Text(5, Name),
          Text(6, Vorname),
          Text(7, Strasse),
          Text(8, PLZ),
          Text(9, Ort),
          Text(10, Beruf),
          Short(11, m_s11),
          Long(12, Birthday, &m_birthday_blank, W::blank),
          Short(13, m_s13, &m_blank13),
          Number(14, m_d14, &m_blank14),
          Number(15, m_d15, &m_blank15),
          Number(16, m_d16, &m_blank16),
          Text(17, m_t17),
          Memo(18, m_memo18),
          Short(19, m_s19),
          Short(20, m_s20),
          Text(21, m_t21),
          Text(22, m_t22),
          Text(23, m_t23),
          Short(24, m_s24),
          Number(25, m_d25, &m_blank25, W::blank),
          Memo(26, m_memo26),
          Short(27, m_s27, &m_blank27),
          Short(28, m_s28),
          Short(29, m_s29, &m_blank29),
          Short(30, Sex, &m_blank30),
          Chunks(31, m_blocks31)}},
        {36, 0, {Text(32, m_t32[0]), Text(33, m_t32[1]), Text(34, m_t32[2]), Text(35, m_t32[3]), Text(36, m_t32[4])}},
        {37, 0, {Text(37, Versicherung), Text(38, VersicherungsNummer)}},
    };
  } else {
    m_groups = {
        {0,
         0,
         {Text(1, Kunden_Nr),
          Text(2, Anrede),
          Text(3, Name),
          Text(4, Vorname),
          Text(5, Strasse),
          Text(6, PLZ),
          Text(7, Ort),
          Text(8, Beruf),
          Short(9, m_s11),
          Short(11, m_s13, &m_blank13, W::blank),
          Number(12, m_d14, &m_blank14, W::blank),
          Number(13, m_d15, &m_blank15, W::blank),
          Number(14, m_d16, &m_blank16, W::blank),
          Text(15, m_t17),
          Memo(16, m_memo18),
          Short(17, m_s19),
          Short(18, m_s20),
          Text(19, m_t23),
          Short(20, m_s24),
          Number(21, m_d25, &m_blank25, W::blank),
          Memo(22, m_memo26),
          Short(23, m_s27, &m_blank27, W::blank),
          Short(24, m_s28),
          Short(25, m_s29, &m_blank29, W::blank)}},
        {26, 0, {Short(26, Sex, &m_blank30, W::blank)}},
        {27, 0, {Chunks(27, m_blocks31)}},
    };
  }
}

void CKundeRec::BeforeRead() {
  if (m_layout == 1 && FieldCount() <= 25) Sex = -1;
}

void CKundeRec::AfterRead() {
  m_l11 = m_s11;
  m_l24 = m_s24;
}

void CKundeRec::BeforeWrite() {
  m_s11 = static_cast<SHORT>(m_l11);
  m_s24 = static_cast<SHORT>(m_l24);
  // A birthday the caller set is no longer blank; a blank one is written back blank.
  if (Birthday != 0) m_birthday_blank = 0;
}

CSitzungRec::CSitzungRec(BOOL writable) : CTableRec(kSitzungTable, writable) {
  m_layout = 1;
  using W = BlankWrite;
  m_groups = {
      {0,
       0,
       {Text(1, FKType),
        Text(2, FKProvider),
        Text(3, Kunden_Nr),
        Text(4, Sitzungs_Nr),
        Long(5, m_l5, &m_blank5, W::blank),
        Text(6, m_t6),
        Short(7, m_s7, &m_blank7),
        Number(8, m_d8, &m_blank8),
        Number(9, m_d9, &m_blank9),
        Number(10, m_d10, &m_blank10),
        Memo(11, m_memo11),
        Short(12, m_s12),
        Short(13, m_s13),
        Short(14, m_s14),
        Text(15, m_t15),
        Text(16, m_t16),
        Text(17, m_t17),
        Short(18, m_s18),
        Number(19, m_d19, &m_blank19, W::blank),
        Memo(20, m_memo20),
        Short(21, m_s21, &m_blank21),
        Short(22, m_s22, &m_blank22),
        Short(23, m_s23, &m_blank23),
        Short(24, m_s24, &m_blank24),
        Chunks(25, m_plan25),
        Text(26, m_t26),
        Text(27, Planname),
        Text(28, m_t28),
        Short(29, m_s29, &m_blank29),
        Text(30, KW_Von),
        Text(31, KW_Bis),
        Text(32, m_t32),
        Text(33, m_t33),
        Short(34, m_s34, &m_blank34),
        Short(35, m_s35, &m_blank35),
        Long(36, m_l36),
        Long(37, m_l37)}},
      {38, 0, {Number(38, m_d38), Number(39, m_d39), Short(40, m_s40), Short(41, m_s41)}},
      {42, 0, {Short(42, m_s42)}},
      {43, 0, {Short(43, m_s43, &m_blank43), Number(44, m_d44)}},
      {45, 0, {Number(45, m_d45)}},
  };
}

void CSitzungRec::BeforeRead() {
  const SHORT n = FieldCount();
  if (n < 38) {
    m_d38 = 10.0;
    m_d39 = 8.0;
    m_s40 = m_s41 = 0;
  }
  if (n < 42) m_s42 = 0;
  if (n < 43) {
    m_s43 = 0;
    m_d44 = 0.0;
  }
  if (n < 45) m_d45 = 0.0;
}

void CSitzungRec::AfterRead() { m_l18 = m_s18; }

void CSitzungRec::BeforeWrite() {
  m_s18 = static_cast<SHORT>(m_l18);
  // A blank session date stays blank unless the caller set one.
  if (m_l5 != 0) m_blank5 = 0;
}

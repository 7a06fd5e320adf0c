/*
 * Takes the portion change of a food through two calls of K0BLSChangeInit around one dialog. The
 * first call hands over the texts and the flag word built from the three flag fields. The second
 * runs only after OK and fills the same buffers with what the user entered, which then goes into
 * the caller's texts and on to KLEditBLSAend.
 */
#include "controls/bls_change.h"

#include <array>

#include "brunok/protocols.h"
#include "controls/form_button.h"
#include "morvax/morvax.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kHelpFileText = 11200000;
constexpr std::size_t kNameBuffer = 101;
constexpr std::size_t kAmountBuffer = 32;

template <std::size_t N>
std::array<char, N> Buffer(const CString& text) {
  // Zero-filled and cut to N - 1 characters, so a terminator always remains: the 101-byte name
  // buffer takes at most 100 characters.
  std::array<char, N> buffer{};
  const std::size_t length = std::min<std::size_t>(static_cast<std::size_t>(text.GetLength()), N - 1);
  std::copy_n(text.c_str(), length, buffer.begin());
  return buffer;
}

}  // namespace

LONG BlsStateFlags(const BlsChangeTexts& texts) {
  return (texts.alternative_flag ? kBlsNameInUse : 0) | (texts.second_flag ? kBlsSecondAmount : 0) |
         (texts.third_flag ? kBlsOwnEquivalent : 0);
}

LONG EditBLSChange(HWND owner, const CFK& key, LONG serving, BlsChangeTexts& texts, LONG* state_flags) {
  EnableAllWindows(FALSE);
  const LONG flags = BlsStateFlags(texts);
  if (state_flags) *state_flags = flags;
  auto alternative = Buffer<kNameBuffer>(texts.alternative);
  auto third = Buffer<kAmountBuffer>(texts.third_amount);
  K0BLSChangeInit(&key, serving, texts.name, alternative.data(), kNameBuffer, texts.unit, texts.second_text,
                  texts.first_amount, texts.second_amount, third.data(), kAmountBuffer, flags);
  char help_file[260] = {};
  Zentor_Make_True_Filename(T(kHelpFileText), help_file);
  LONG result = 0;
  if (K0BLSChange(key.GetKeyText(), help_file, owner) == IDOK) {
    // Emptied first, so that what is read back below comes from the second call and not from the
    // texts passed in before.
    alternative.fill('\0');
    third.fill('\0');
    result = K0BLSChangeInit(&key, serving, texts.name, alternative.data(), kNameBuffer, texts.unit, texts.second_text,
                             texts.first_amount, texts.second_amount, third.data(), kAmountBuffer, flags | 1);
    texts.alternative = alternative.data();
    texts.third_amount = third.data();
    KLEditBLSAend(&key, result, texts.alternative, 0, texts.third_amount, 0, 0);
  }
  EnableAllWindows(TRUE);
  return result;
}

/*
 * Holds the one shared table, built with the real exports on first use.
 */
#include "forms_side.h"

FormsSide& Lintra() {
  static FormsSide side;
  return side;
}

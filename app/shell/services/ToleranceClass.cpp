/*
 * Looks the class up in a switch; class 5 is never returned, and modes such as -1 or 13 give 0.
 */
#include "app/shell/services/ToleranceClass.h"

int ToleranceClassOfCorrectionMode(int mode) {
  switch (mode) {
    case 0:
    case 1: return 6;
    case 2:
    case 10: return 9;
    case 3:
    case 12: return 7;
    case 4: return 4;
    case 5: return 1;
    case 6: return 8;
    case 7:
    case 11: return 10;
    case 8: return 3;
    case 9: return 2;
    default: return 0;
  }
}

#include "net/split_fields.h"

int SplitFields(char* pText, char** apFields, int nMax, char** ppRest) {
  if (ppRest) *ppRest = nullptr;
  if (!pText || nMax <= 0) return 0;
  int nCount = 0;
  char* p = pText;
  while (nCount < nMax) {
    apFields[nCount++] = p;
    while (*p && *p != '|') ++p;
    if (!*p) return nCount;
    *p++ = '\0';
  }
  // Stopped by the maximum right after a '|': the rest starts there.
  if (ppRest) *ppRest = p;
  return nCount;
}

// Splits a text in place at '|' into at most nMax fields.
#pragma once

// Each field's start goes into apFields; '|' ends are cut to zero. When the maximum
// stops the split on a '|', *ppRest points after it, else *ppRest is null.
// Returns the number of fields; an empty text gives one empty field, null gives 0.
int SplitFields(char* pText, char** apFields, int nMax, char** ppRest);

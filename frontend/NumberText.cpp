// Number texts as the question dialog shows them: the store's own clean-up
// of blanks and trailing decimal zeros.
#include "fendal.h"

FE_API void feChangeFloatString(char* text) {
    if (text) dqChangeFloatString(text);
}

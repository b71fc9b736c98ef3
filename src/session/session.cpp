// The one Session, the storage block and the text and byte work areas of the interpreter.
#include "session/session.h"

Session session;
Word storage[STORAGE_WORDS];
char chwrk[PRSIZE];
unsigned char cfhwrk[256];

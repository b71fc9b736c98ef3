#include "session/session.h"

Session session;
Word storage[STORAGE_WORDS];
char chwrk[PRSIZE];
unsigned char cfhwrk[256];

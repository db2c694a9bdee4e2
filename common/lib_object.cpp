/*
 * Destroys an object of a LibObject-derived class through its base pointer.
 */
#include "common/lib_object.h"

void DeleteViaVirtualBase(LibObject* object)
{
    delete object;
}

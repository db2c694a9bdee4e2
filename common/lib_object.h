// The common library's objects are deleted through their virtual base: each
// class carries a virtual destructor in its first slot, so a pointer to the
// base deletes the whole object.
#pragma once

class LibObject {
public:
    virtual ~LibObject() {}
};

// Deletes the object through its base's virtual destructor; null does
// nothing.
void DeleteViaVirtualBase(LibObject* object);

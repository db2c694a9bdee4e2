// Deleting a common-library object through its virtual base.
#include <gtest/gtest.h>

#include "common/lib_object.h"

namespace {

// Raised only by Counted's destructor, so a count of 1 shows that a delete through a LibObject
// pointer reached the derived class, exactly once.
int gDestroyed = 0;

class Counted : public LibObject {
public:
    ~Counted() override { ++gDestroyed; }
    int payload[8] = {};
};

TEST(LibObjectTest, DeletingThroughTheBaseRunsTheWholeObjectsDestructor)
{
    gDestroyed = 0;
    LibObject* object = new Counted;
    DeleteViaVirtualBase(object);
    EXPECT_EQ(gDestroyed, 1);
    DeleteViaVirtualBase(nullptr);
    EXPECT_EQ(gDestroyed, 1) << "null deletes nothing";
}

} // namespace

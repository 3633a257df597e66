/*
 * Places Box in Window's layout, adds the default type and then creates the frame list on Box.
 */
#include "tests/ui/support/FakeStandOwner.h"

#include <QVBoxLayout>

FakeStandOwner::FakeStandOwner() : Box(new QWidget(&Window))
{
    auto *v = new QVBoxLayout(&Window);
    v->addWidget(Box);
    Types.AddDefault();
    List = std::make_unique<TFrameRef_LIST>(Box, *this);
    Window.resize(900, 600);
}

// The destructor body runs before any member is destroyed, so resetting List here removes the
// frames while Window and Types still exist.
FakeStandOwner::~FakeStandOwner() { List.reset(); }

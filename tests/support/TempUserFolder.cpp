/*
 * Swaps the source behind gComputerInfo for a fake one, and swaps it back before the folder member
 * is deleted.
 */
#include "support/TempUserFolder.h"

#include "platform/LinuxUserSystemSource.h"
#include "support/FakeUserSystemSource.h"

TempUserFolder::TempUserFolder()
{
    auto source = std::make_unique<FakeUserSystemSource>();
    source->documents = folder.path();
    gComputerInfo.useSource(std::move(source));
}

TempUserFolder::~TempUserFolder() { gComputerInfo.useSource(std::make_unique<LinuxUserSystemSource>()); }

/*
 * Each query hands back a copy of the public field behind it, so a test changes an answer by
 * assigning the field. Left alone, both names are preset and the folder, serials and adapters are
 * empty.
 */
#pragma once
// A UserSystemSource that answers whatever the test put in it.

#include "core/UserSystemSource.h"

class FakeUserSystemSource : public UserSystemSource
{
public:
    SystemNameQuery user {true, "tester", 0};
    SystemNameQuery computer {true, "testbox", 0};
    std::optional<std::string> documents;
    std::vector<std::string> serials;
    std::vector<NetworkAdapter> adapters;

    SystemNameQuery userName() override { return user; }
    SystemNameQuery computerName() override { return computer; }
    std::optional<std::string> documentsFolder() override { return documents; }
    std::vector<std::string> diskSerials() override { return serials; }
    std::vector<NetworkAdapter> networkAdapters() override { return adapters; }
};

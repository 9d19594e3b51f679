#pragma once
// An object that the first test asking for it makes and that lives until the executable's tests
// have ended (a global test environment lets it go before the toolkit shuts down): the GUI tests
// share their windows this way, made once per executable instead of once per test. Declare one
// static object per kind in the test file. GUI thread only.

#include <gtest/gtest.h>

#include <memory>

template <typename T> class KeptForTheTests
{
public:
    KeptForTheTests() { ::testing::AddGlobalTestEnvironment(new Release(*this)); }
    KeptForTheTests(const KeptForTheTests&) = delete;
    KeptForTheTests& operator=(const KeptForTheTests&) = delete;

    T& get()
    {
        if (!made)
            made = std::make_unique<T>();
        return *made;
    }

private:
    class Release : public ::testing::Environment
    {
    public:
        explicit Release(KeptForTheTests& kept)
            : owner(kept)
        {
        }
        void TearDown() override { owner.made.reset(); }

    private:
        KeptForTheTests& owner;
    };

    std::unique_ptr<T> made;
};

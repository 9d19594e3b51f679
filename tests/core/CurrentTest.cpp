#include "core/Current.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class Greeter
{
public:
    virtual ~Greeter() = default;
    virtual int greet() = 0;
};

class Answering final : public Greeter
{
public:
    explicit Answering(int answer)
        : answer(answer)
    {
    }
    int greet() override { return answer; }

private:
    int answer;
};

} // namespace

template <> Greeter& Current<Greeter>::standIn()
{
    static Answering none(0);
    return none;
}

// Scopes nest: each one puts back exactly what it replaced and the stand-in answers when none is
// left. A scope that ends before a newer one leaves the chain: its service is never current again.
TEST(Current, ScopesInstallAndPutBackWhatTheyReplaced)
{
    EXPECT_EQ(Current<Greeter>::get().greet(), 0);
    EXPECT_EQ(Current<Greeter>::installedOrNull(), nullptr);
    Answering one(1);
    Answering two(2);
    {
        const Current<Greeter>::Scope outer(one);
        EXPECT_EQ(Current<Greeter>::get().greet(), 1);
        {
            const Current<Greeter>::Scope inner(two);
            EXPECT_EQ(Current<Greeter>::get().greet(), 2);
            EXPECT_EQ(Current<Greeter>::installedOrNull(), &two);
        }
        EXPECT_EQ(Current<Greeter>::get().greet(), 1);
    }
    EXPECT_EQ(Current<Greeter>::get().greet(), 0);
    EXPECT_EQ(Current<Greeter>::installedOrNull(), nullptr);

    std::optional<Current<Greeter>::Scope> first(std::in_place, one);
    std::optional<Current<Greeter>::Scope> second(std::in_place, two);
    first.reset();
    EXPECT_EQ(Current<Greeter>::get().greet(), 2) << "the newer scope still stands";
    second.reset();
    EXPECT_EQ(Current<Greeter>::installedOrNull(), nullptr) << "not the service of the scope that ended first";
}

#pragma once
// The waterfall object's shared tables. GUI thread only.
// Minimal form: the table builder is called at resource load; the object comes with the game
// objects.

class Waterfall
{
public:
    // Precomputes the tables every waterfall shares; once at resource load.
    static void buildTables() { }
};

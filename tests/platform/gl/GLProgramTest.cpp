// Every GLSL program embedded in the executable compiles and links on a real OpenGL 3.3 core
// context, so a broken shader fails here instead of at the program's start.
#include "platform/gl/GLProgram.h"
#include "platform/gl/EmbeddedShaders.h"
#include "platform/gl/HeadlessGLDisplay.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GLProgramTest, EveryEmbeddedProgramBuilds)
{
    HeadlessGLDisplay display;
    ASSERT_TRUE(display.createContext(false));
    const auto names = embeddedShaderNames();
    // Without this an empty list would pass, as the loop below would build nothing.
    ASSERT_FALSE(names.empty());
    EXPECT_TRUE(findEmbeddedShader("frame_stretch").has_value());
    EXPECT_TRUE(findEmbeddedShader("deferred").has_value());
    EXPECT_FALSE(findEmbeddedShader("no such program").has_value());
    EXPECT_FALSE(findEmbeddedShader("").has_value());
    for (const auto name : names) {
        // A fresh program each time, so the id checked below cannot be left from the previous
        // name.
        GLProgram program;
        EXPECT_TRUE(program.buildEmbedded(name)) << std::string(name) << ": " << program.error();
        EXPECT_NE(program.id(), 0u);
    }
}

TEST(GLProgramTest, CompileErrorsAreReportedWithTheProgramAndStage)
{
    HeadlessGLDisplay display;
    ASSERT_TRUE(display.createContext(false));
    GLProgram program;
    // One source text holds both stages, told apart by macros; only the fragment half is faulty,
    // so the error must name that stage.
    EXPECT_FALSE(program.build("broken",
        "#ifdef VERTEX_SHADER\nvoid main() { gl_Position = vec4(1.0); }\n#endif\n"
        "#ifdef FRAGMENT_SHADER\nvoid main() { undefinedCall(); }\n#endif\n"));
    EXPECT_EQ(program.id(), 0u);
    EXPECT_NE(program.error().find("broken (FRAGMENT_SHADER)"), std::string::npos) << program.error();
    // Asked of the same object, so the message has to follow the latest failure.
    EXPECT_FALSE(program.buildEmbedded("no such program"));
    EXPECT_NE(program.error().find("no embedded program"), std::string::npos);
    // -1 is also what OpenGL returns for an unknown uniform, and glUniform calls ignore it.
    EXPECT_EQ(program.uniform("anything"), -1);
}

} // namespace

#pragma once
// The designer's answers to the editor's questions (the yes-or-no boxes, the question about unsaved
// changes and the file dialogs), in order, installed as the current EditorPrompts while the object lives. A question
// with no answer left fails the test and is answered no (or with no file). Every question asked is recorded.

#include "editor/MapEditor.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

class ScriptedPrompts final : public EditorPrompts
{
public:
    std::deque<bool> confirms;
    std::deque<std::string> files;
    std::deque<SaveAnswer> saveAnswers;
    std::vector<std::string> asked;

    bool confirm(const std::string& text, const std::string& caption) override
    {
        asked.push_back(caption + ": " + text);
        EXPECT_FALSE(confirms.empty()) << text;
        const bool answer = !confirms.empty() && confirms.front();
        if (!confirms.empty())
            confirms.pop_front();
        return answer;
    }
    SaveAnswer askToSaveChanges(const std::string& fileName) override
    {
        asked.push_back("Save changes to " + fileName + "?");
        EXPECT_FALSE(saveAnswers.empty()) << fileName;
        const SaveAnswer answer = saveAnswers.empty() ? SaveAnswer::Cancel : saveAnswers.front();
        if (!saveAnswers.empty())
            saveAnswers.pop_front();
        return answer;
    }
    std::string chooseFileToOpen(
        const std::string& title, const std::string& folder, const std::string& filter) override
    {
        return answerFile(title, folder, filter);
    }
    std::string chooseFileToSave(
        const std::string& title, const std::string& folder, const std::string& filter) override
    {
        return answerFile(title, folder, filter);
    }

private:
    std::string answerFile(const std::string& title, const std::string& folder, const std::string& filter)
    {
        asked.push_back(title + " in " + folder + " [" + filter + "]");
        EXPECT_FALSE(files.empty()) << title;
        std::string answer = files.empty() ? std::string() : files.front();
        if (!files.empty())
            files.pop_front();
        return answer;
    }

    const Current<EditorPrompts>::Scope installed {*this};
};

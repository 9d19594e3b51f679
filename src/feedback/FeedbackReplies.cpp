/*
 * Turns the server's XML text into an UploadResult or into changes to a status and an unlock map.
 * Both readers parse into a document of their own through rootOf and look only at direct children
 * of the root element, whose name is not checked. Numbers go through integerOf, so text that is
 * not a whole number counts as missing. The feed is laid over the caller's earlier values and
 * nothing is reset first.
 */
#include "feedback/FeedbackReplies.h"

#include <tinyxml2.h>

#include <charconv>
#include <optional>

namespace {

// The first element of the document, whatever its name; null when the text is not a document.
const tinyxml2::XMLElement* rootOf(tinyxml2::XMLDocument& doc, std::string_view text)
{
    // A NUL would end the parse early and pass off a prefix as the whole reply.
    if (text.find('\0') != std::string_view::npos || doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return nullptr;
    // The element belongs to doc, so the caller must keep doc alive while it uses the pointer.
    return doc.FirstChildElement();
}

// A whole decimal integer in 32 bits (surrounding blanks allowed), or nothing.
std::optional<int32_t> integerOf(const char* text)
{
    if (!text)
        return std::nullopt;
    std::string_view view(text);
    while (
        !view.empty() && (view.front() == ' ' || view.front() == '\t' || view.front() == '\n' || view.front() == '\r'))
        view.remove_prefix(1);
    while (!view.empty() && (view.back() == ' ' || view.back() == '\t' || view.back() == '\n' || view.back() == '\r'))
        view.remove_suffix(1);
    // from_chars accepts a minus sign but no plus, so the plus is taken off here.
    if (!view.empty() && view.front() == '+')
        view.remove_prefix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // from_chars stops at the first character that does not fit, so the end check turns "12x"
    // away; 2147483648 is out of range and comes back as an error.
    if (error != std::errc() || end != view.data() + view.size() || view.empty())
        return std::nullopt;
    return value;
}

void readTotal(const tinyxml2::XMLElement* totals, const char* name, FeedTotal& total)
{
    const tinyxml2::XMLElement* element = totals->FirstChildElement(name);
    if (!element)
        return;
    const std::optional<int32_t> value = integerOf(element->GetText());
    if (!value)
        return;
    total.value = *value;
    // A missing or unreadable goal keeps the earlier one, and the total still counts as present.
    if (const std::optional<int32_t> goal = integerOf(element->Attribute("goal")))
        total.goal = *goal;
    total.present = true;
}

} // namespace

UploadResult parseReply(std::string_view text)
{
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = rootOf(doc, text);
    if (!root)
        return UploadResult::Failed;
    const tinyxml2::XMLElement* stat = root->FirstChildElement("Stat");
    const char* type = stat ? stat->Attribute("type") : nullptr;
    if (!type)
        return UploadResult::Failed;
    const std::string_view kind(type);
    if (kind == "success")
        return UploadResult::Success;
    if (kind != "error")
        return UploadResult::Failed;
    const tinyxml2::XMLElement* reason = stat->FirstChildElement("Reason");
    const char* why = reason ? reason->GetText() : nullptr;
    if (!why)
        return UploadResult::Failed;
    if (std::string_view(why) == "serv_down_long")
        return UploadResult::ServerDownLong;
    if (std::string_view(why) == "serv_down_short")
        return UploadResult::ServerDownShort;
    return UploadResult::Failed;
}

bool readFeed(std::string_view text, RavazodureStatus& status, std::map<std::string, int32_t>& unlocks)
{
    tinyxml2::XMLDocument doc;
    const tinyxml2::XMLElement* root = rootOf(doc, text);
    if (!root)
        return false;

    if (const tinyxml2::XMLElement* demo = root->FirstChildElement("Demo")) {
        // "6" announces a demo and "5" does not; "6.1" is not a whole integer and counts as 0. The
        // flag is only ever set here, so an older version number does not take an announcement
        // back.
        if (const tinyxml2::XMLElement* version = demo->FirstChildElement("LatestVer"); version && version->GetText())
            if (integerOf(version->GetText()).value_or(0) > 5)
                status.newDemo = true;
        if (const tinyxml2::XMLElement* notice = demo->FirstChildElement("Notice")) {
            if (notice->GetText())
                status.notice = notice->GetText();
            // The default sentence needs a "Notice" element and no text from before: an empty
            // notice leaves an earlier text standing.
            if (status.notice.empty())
                status.notice = kDefaultDemoNotice;
        }
    }
    if (const tinyxml2::XMLElement* totals = root->FirstChildElement("Totals")) {
        readTotal(totals, "KS", status.ks);
        readTotal(totals, "Gems", status.gems);
        readTotal(totals, "Pearls", status.pearls);
    }
    if (const tinyxml2::XMLElement* list = root->FirstChildElement("Unlocks")) {
        std::map<std::string, int32_t> fresh;
        for (const tinyxml2::XMLElement* unlock = list->FirstChildElement("Unlock"); unlock;
             unlock = unlock->NextSiblingElement("Unlock"))
            fresh[unlock->GetText() ? unlock->GetText() : ""] = integerOf(unlock->Attribute("value")).value_or(1);
        // Replacing the whole map drops names the feed no longer lists. A name listed twice keeps
        // its last value, and one without a readable value gets 1.
        unlocks = std::move(fresh);
    }
    return true;
}

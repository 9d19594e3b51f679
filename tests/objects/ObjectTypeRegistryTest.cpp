/*
 * Checks the registry that turns a kind number or name into a game object, whether created
 * plainly, from a stored blob, or through the editor's create and edit calls. The lifecycle and
 * editor tests borrow one kind through ScopedObjectKind, whose RecordingObject writes its
 * lifecycle calls to a shared log as text, so their order and position can be compared as strings.
 * The record tests push objects through bytes and back. The editor tests install a dialog that
 * answers through a lambda and changes members through row pointers.
 * RecordingObject::withProperties is static and outlasts a test, so the editor tests put it back
 * to false at their end.
 */
#include "objects/ObjectTypeRegistry.h"

#include "core/FatalError.h"
#include "core/NameHash.h"
#include "objects/ObjectRecord.h"
#include "objects/PropertyDialog.h"
#include "support/LogCapture.h"
#include "support/RecordingObject.h"
#include "support/ScratchStage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <set>

namespace {

ObjectTypeRegistry& registry() { return ObjectTypeRegistry::instance(); }

// A reference cast throws std::bad_cast when the object is of another class, so a wrong factory
// fails the test at once. The pointer must not be null, since it is dereferenced first.
RecordingObject& recording(const std::shared_ptr<Objects::GameObject>& object)
{
    return dynamic_cast<RecordingObject&>(*object);
}

// The source gets a log of its own, so building a blob adds nothing to the log a test compares. It
// stands at 0,0 while the tests create elsewhere, so the position they see comes from the create
// call's arguments.
Bytes blobOf(int32_t number, const std::string& text)
{
    RecordingObject source(0, 0, std::make_shared<std::vector<std::string>>());
    source.number = number;
    source.text = text;
    return objectBlob(source);
}

} // namespace

TEST(ObjectKinds, TheNameTableHas116DistinctNamesAndHashesAndLooksUpBothWays)
{
    // Sets drop duplicates, so a size of 116 at the end means that no two names, and no two
    // hashes, coincide.
    std::set<std::string> names;
    std::set<uint32_t> hashes;
    for (ObjectType kind = 0; kind < kObjectTypeCount; ++kind) {
        // This has to stop the test: building a std::string from a null pointer in the next line
        // would be undefined.
        ASSERT_NE(objectTypeNames[kind], nullptr);
        names.insert(objectTypeNames[kind]);
        hashes.insert(NameHash(objectTypeNames[kind]).value);
        EXPECT_EQ(registry().typeByName(objectTypeNames[kind]), kind) << objectTypeNames[kind];
    }
    EXPECT_EQ(names.size(), 116u);
    EXPECT_EQ(hashes.size(), 116u);

    EXPECT_EQ(registry().typeByName("deco_top"), 1);
    EXPECT_EQ(registry().typeByName("npc_cletus"), 107);
    EXPECT_EQ(registry().typeByName("npc_cultist"), 115);
    // Zero doubles as the answer for "not found". That works because kind 0 never has a factory,
    // so an unknown name cannot lead to an object.
    EXPECT_EQ(registry().typeByName("no_such_kind"), 0);
    EXPECT_EQ(registry().typeByName("no_such_kind"), 0) << "asking again still gives no kind";
    EXPECT_EQ(registry().typeByName(nullptr), 0);
    // 116 is one past the last row and -1 one before the first; both give null instead of reading
    // beside the table.
    EXPECT_EQ(ObjectTypeRegistry::nameOf(116), nullptr);
    EXPECT_EQ(ObjectTypeRegistry::nameOf(-1), nullptr);
}

TEST(ObjectKinds, OnlyKindsWithAClassAreRegisteredAndTheRestAreListed)
{
    // These four have a name and never a factory.
    for (ObjectType kind : {0, 13, 97, 101})
        EXPECT_FALSE(registry().hasFactory(kind)) << objectTypeNames[kind];
    std::string missing;
    int32_t registered = 0;
    for (ObjectType kind = 0; kind < kObjectTypeCount; ++kind) {
        if (kind == 0 || kind == 13 || kind == 97 || kind == 101)
            continue;
        if (registry().hasFactory(kind))
            ++registered;
        else
            missing += std::string(missing.empty() ? "" : ", ") + objectTypeNames[kind];
    }
    // The walk leaves out the four kinds without a factory, 116 - 4 = 112, so matching the
    // registry's own count also shows that none of the four was counted there.
    EXPECT_EQ(registered, registry().registeredCount());
    // Only an upper bound: the test still passes while classes are absent, and the output below
    // names them.
    EXPECT_LE(registered, 112);
    // The kinds whose classes have not landed yet, for whoever reads the test log.
    std::cout << registered << " of 112 kinds registered; still missing: " << (missing.empty() ? "none" : missing)
              << "\n";
}

// Kinds register by their name in the table; a name the table does not hold (misspelt, in other
// letter case, the "invalid" row) stops the program at start-up instead of registering nothing,
// and so does a second registration of a kind that has its factory (two classes claiming one
// name), which would otherwise silently replace the first.
TEST(ObjectKinds, ARegistrationByNameReachesItsKindAndAnUnknownOrSecondOneStops)
{
    // The test registers by the name "reserved" but creates by the number kKind, so both must mean
    // the same row.
    ASSERT_STREQ(ObjectTypeRegistry::nameOf(ScopedObjectKind::kKind), "reserved");
    const int32_t before = registry().registeredCount();
    // The cast gives all the list's elements one type, which the braced list needs; a bare nullptr
    // would not compile here. The message below swaps null for a word because streaming a null
    // char pointer is not allowed.
    for (const char* name : {"waterfall_Back", "waterfall", "invalid", "", static_cast<const char*>(nullptr)})
        EXPECT_THROW(ObjectKindRegistration(name, objectFactory<Objects::GameObject>()), FatalErrorException)
            << (name ? name : "null");
    EXPECT_THROW(ObjectKindRegistration("waterfall_back", objectFactory<Objects::GameObject>()), FatalErrorException)
        << "waterfall_back has its factory already";
    EXPECT_EQ(registry().registeredCount(), before);

    // In a registry of its own: the first registration of a kind takes, a second one stops.
    ObjectTypeRegistry own;
    // Passing `own` keeps this factory out of the shared registry, where it would stay behind for
    // later tests.
    const ObjectKindRegistration first("reserved", objectFactory<Objects::GameObject>(), own);
    std::shared_ptr<Objects::GameObject> made;
    EXPECT_TRUE(own.create(scratchStage(), ScopedObjectKind::kKind, 3, 4, made));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->col, 3);
    EXPECT_EQ(made->row, 4);
    EXPECT_EQ(made->host(), &scratchStage()) << "made for the stage it was asked for";
    EXPECT_THROW(ObjectKindRegistration("reserved", objectFactory<Objects::GameObject>(), own), FatalErrorException);
    // The refused second registration neither adds to the count nor removes the first.
    EXPECT_EQ(own.registeredCount(), 1);
}

TEST(ObjectKinds, KindsOutsideTheTableOrWithoutAFactoryAreRefusedWithAWarning)
{
    struct Case
    {
        ObjectType kind;
        const char* warning;
    };
    // -1 and 116 sit just outside the two ends and INT32_MIN is the far extreme, while 97 and 0
    // lie inside the table but have no factory. The text is matched as a substring, so a shortened
    // "outside" is enough.
    for (const Case& c : {Case {-1, "outside 0..115"}, Case {116, "outside 0..115"}, Case {INT32_MIN, "outside"},
             Case {97, "\"nineslice_front\" (97) has no factory"}, Case {0, "no factory"}}) {
        LogCapture log;
        // Starting with a real object makes the null check below meaningful: a refusal must clear
        // `out`, not leave the old object in it.
        std::shared_ptr<Objects::GameObject> out = std::make_shared<Objects::GameObject>(0, 0);
        EXPECT_FALSE(registry().create(scratchStage(), c.kind, 1, 2, out)) << c.kind;
        EXPECT_EQ(out, nullptr);
        EXPECT_FALSE(registry().createFromProperties(scratchStage(), c.kind, 1, 2, blobOf(1, "x"), out, true));
        EXPECT_EQ(
            registry().createInEditor(scratchStage(), 1, 2, c.kind, out, nullptr), ObjectTypeRegistry::kEditorRefused);
        std::shared_ptr<Objects::GameObject> existing = std::make_shared<Objects::GameObject>(0, 0);
        EXPECT_EQ(registry().editInEditor(c.kind, existing, nullptr), ObjectTypeRegistry::kEditorRefused);
        EXPECT_TRUE(log.contains(c.warning)) << log.joined();
    }
    LogCapture log;
    // Registering by number with a bad kind only warns, unlike registering by name, which throws.
    // The empty factory is there just to fill the argument.
    registry().registerFactory(
        116, [](ObjectHost&, int32_t, int32_t) { return std::unique_ptr<Objects::GameObject>(); });
    EXPECT_TRUE(log.contains("outside 0..115"));
}

TEST(ObjectKinds, CreationRunsFactoryBlobClonedAfterLoadAndValidityInThatOrder)
{
    ScopedObjectKind kind;
    std::shared_ptr<Objects::GameObject> out;

    // Plain creation has no blob and no onCloned, so afterLoad already sees the constructor's
    // number, 7.
    ASSERT_TRUE(registry().create(scratchStage(), kind.kind, 5, 7, out));
    EXPECT_EQ(*kind.log, (std::vector<std::string> {"construct@5,7", "afterLoad(number=7)@5,7", "isValidOnLoad@5,7"}));
    EXPECT_EQ(recording(out).text, "constructed");

    kind.log->clear();
    // The last argument asks for onCloned; the plain record further down passes false and logs
    // three calls instead of four.
    ASSERT_TRUE(registry().createFromProperties(scratchStage(), kind.kind, 2, 3, blobOf(11, "loaded"), out, true));
    EXPECT_EQ(*kind.log,
        (std::vector<std::string> {
            "construct@2,3", "onCloned(number=11)@2,3", "afterLoad(number=11)@2,3", "isValidOnLoad@2,3"}))
        << "the blob is in place before onCloned and afterLoad";
    EXPECT_EQ(recording(out).text, "loaded");

    kind.log->clear();
    ASSERT_TRUE(registry().createFromProperties(scratchStage(), kind.kind, 2, 3, {}, out, false));
    EXPECT_EQ(kind.log->size(), 3u) << "no onCloned for a plain record";
    EXPECT_EQ(recording(out).number, 7) << "an empty blob leaves the constructor's values";

    // A weak pointer watches the object `out` still holds from the previous call without keeping
    // it alive. After the refusal it must have expired, which shows the old object was released
    // and not kept elsewhere.
    std::weak_ptr<Objects::GameObject> refusedBefore = out;
    EXPECT_FALSE(registry().createFromProperties(scratchStage(), kind.kind, 2, 3, blobOf(-1, "bad"), out, false));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(refusedBefore.expired());
}

TEST(ObjectKinds, OlderShorterBlobsLeaveTheNewerMembersAtTheirDefaults)
{
    ScopedObjectKind kind;
    Bytes blob = blobOf(12, "old");
    // The number takes 4 bytes and "old" another 4, so the cut falls exactly between two members.
    // A text of another length needs another cut.
    blob.resize(4 + 4); // an older class: the number and the text only
    std::shared_ptr<Objects::GameObject> out;
    ASSERT_TRUE(registry().createFromProperties(scratchStage(), kind.kind, 0, 0, blob, out, false));
    EXPECT_EQ(recording(out).number, 12);
    EXPECT_EQ(recording(out).text, "old");
    EXPECT_EQ(recording(out).small, -3);
    EXPECT_EQ(recording(out).tiny, 9);
}

TEST(ObjectKinds, EveryRegisteredKindRoundTripsThroughItsRecord)
{
    // Registers the recording kind for this test, so the loop below meets it along with the real
    // kinds.
    ScopedObjectKind test;
    for (ObjectType kind = 0; kind < kObjectTypeCount; ++kind) {
        if (!registry().hasFactory(kind))
            continue;
        std::shared_ptr<Objects::GameObject> made;
        if (!registry().create(scratchStage(), kind, 3, 4, made))
            continue; // a kind that needs its surroundings (a decoration's support) is refused here
        Bytes bytes;
        writeObjectRecord(bytes, makeObjectRecord(kind, *made));
        ByteReader reader(bytes);
        const auto record = readObjectRecord(reader);
        ASSERT_TRUE(record) << objectTypeNames[kind];
        // Reading must use up exactly the bytes that writing produced; a leftover would throw off
        // whatever followed the record in a longer stream.
        EXPECT_TRUE(reader.atEnd());
        EXPECT_EQ(record->kind, kind);
        EXPECT_EQ(record->col, 3);
        EXPECT_EQ(record->row, 4);
        std::shared_ptr<Objects::GameObject> copy;
        ASSERT_TRUE(registry().createFromProperties(
            scratchStage(), record->kind, record->col, record->row, record->blob, copy, false))
            << objectTypeNames[kind];
        // Comparing blobs works for any class without knowing its members: loading and then saving
        // must give the same bytes again.
        EXPECT_EQ(objectBlob(*copy), objectBlob(*made)) << objectTypeNames[kind];
    }
}

TEST(ObjectRecord, RecordsAreLittleEndianAndLyingLengthsAreRefused)
{
    RecordingObject object(-2, 9, std::make_shared<std::vector<std::string>>());
    Bytes bytes;
    // Kind 13 never has a factory, yet its record can be written, since only creating an object
    // needs one.
    writeObjectRecord(bytes, makeObjectRecord(13, object));
    ASSERT_GE(bytes.size(), ObjectRecord::kHeaderBytes);
    // Four 32-bit fields, lowest byte first: kind 13, column -2 (fe ff ff ff), row 9 and the
    // blob's length, which is the total less the 16 header bytes. The length is given as one byte
    // and three zeros, so this holds only while the blob is shorter than 256 bytes.
    const uint8_t header[16] = {13, 0, 0, 0, 0xfe, 0xff, 0xff, 0xff, 9, 0, 0, 0, uint8_t(bytes.size() - 16), 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, sizeof header), 0);

    // A length past the end, a length of 4 GiB and a header cut short.
    for (size_t cut : {bytes.size() - 1, size_t(15), size_t(0)}) {
        Bytes shorter(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        ByteReader reader(shorter);
        EXPECT_FALSE(readObjectRecord(reader)) << cut;
    }
    Bytes huge = bytes;
    // The length becomes 0xffffffff. A bounds check that added it to the 16 header bytes in 32
    // bits would wrap round to 15 and let it through.
    huge[12] = huge[13] = huge[14] = huge[15] = 0xff;
    ByteReader reader(huge);
    EXPECT_FALSE(readObjectRecord(reader));
}

namespace {

// A property dialog answering through `answer`; the current one while it lives.
struct AnsweringDialog final : PropertyDialog
{
    using Answer = std::function<int32_t(std::vector<PropertyDescriptor>& rows, const char* name, int32_t editing)>;
    explicit AnsweringDialog(Answer answer)
        : answer(std::move(answer))
    {
    }
    // Stands in for the window: the lambda gets the live rows, so it can write to the object being
    // edited, and its return value is the dialog's answer.
    int32_t show(std::vector<PropertyDescriptor>& rows, const char* name, int32_t editing, wxWindow*) override
    {
        return answer(rows, name, editing);
    }
    Answer answer;
    // Makes this dialog the current one. It is declared after `answer`, so it is destroyed first
    // and the dialog is no longer current when the function goes away. Being optional, it can also
    // be reset early by a test.
    std::optional<Current<PropertyDialog>::Scope> installed {std::in_place, *this};
};

} // namespace

TEST(ObjectKindsInEditor, PlacingShowsTheDialogOnlyForKindsWithProperties)
{
    ScopedObjectKind kind;
    int shown = 0;
    std::string shownName;
    // Starts at a value the registry does not pass here, so the 0 checked later must have come
    // from the dialog call.
    int32_t shownEditing = -1;
    int32_t answer = 1;
    // Captures by reference, so changing `answer` later steers the same dialog. Rows are written
    // only on 1, which leaves a cancelled object untouched.
    AnsweringDialog dialog([&](std::vector<PropertyDescriptor>& rows, const char* name, int32_t editing) {
        ++shown;
        shownName = name;
        shownEditing = editing;
        if (answer == 1)
            applyUnchangedProperties(rows, editing != 0);
        return answer;
    });
    std::shared_ptr<Objects::GameObject> out;

    RecordingObject::withProperties = false;
    EXPECT_EQ(
        registry().createInEditor(scratchStage(), 4, 5, kind.kind, out, nullptr), ObjectTypeRegistry::kEditorDone);
    EXPECT_EQ(shown, 0) << "no properties, no dialog";
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(recording(out).number, 7);

    RecordingObject::withProperties = true;
    EXPECT_EQ(
        registry().createInEditor(scratchStage(), 4, 5, kind.kind, out, nullptr), ObjectTypeRegistry::kEditorDone);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownName, "reserved");
    EXPECT_EQ(shownEditing, 0);
    EXPECT_EQ(recording(out).number, 42) << "a new object takes the rows' defaults, not its constructor's";
    EXPECT_EQ(recording(out).text, "from the list");

    // `out` still holds the object from the call before, so the null below shows that cancelling
    // clears it.
    answer = -1;
    EXPECT_EQ(
        registry().createInEditor(scratchStage(), 4, 5, kind.kind, out, nullptr), ObjectTypeRegistry::kEditorCancelled);
    EXPECT_EQ(out, nullptr);

    dialog.installed.reset();
    kind.log->clear();
    EXPECT_EQ(registry().createInEditor(scratchStage(), 4, 5, kind.kind, out, nullptr), ObjectTypeRegistry::kEditorDone)
        << "without an installed dialog the rows are confirmed unchanged";
    EXPECT_EQ(recording(out).number, 42);
    // Validity is judged last, after the rows have been written, so it sees the values the user
    // confirmed.
    EXPECT_EQ(kind.log->back(), "isValidOnLoad@4,5");
    RecordingObject::withProperties = false;
}

TEST(ObjectKindsInEditor, EditingWorksOnACopyAndWritesBackOnlyAConfirmedValidOne)
{
    ScopedObjectKind kind;
    RecordingObject::withProperties = true;
    std::shared_ptr<Objects::GameObject> existing;
    ASSERT_TRUE(registry().create(scratchStage(), kind.kind, 6, 6, existing));
    // 5 and "kept" differ from the constructor's 7 and "constructed", so a copy that had not taken
    // over the object's values would show.
    recording(existing).number = 5;
    recording(existing).text = "kept";
    int32_t setNumber = 0;
    int32_t answer = 1;
    AnsweringDialog dialog([&](std::vector<PropertyDescriptor>& rows, const char*, int32_t editing) {
        EXPECT_EQ(editing, 1);
        EXPECT_EQ(initialPropertyValue(rows[0], true).number, 5) << "the copy carries the object's values";
        *static_cast<int32_t*>(rows[0].target) = setNumber;
        return answer;
    });

    // The lambda writes 50 through the row's target even when it cancels. The object staying at 5
    // shows that the target belongs to a copy.
    answer = -1;
    setNumber = 50;
    EXPECT_EQ(registry().editInEditor(kind.kind, existing, nullptr), ObjectTypeRegistry::kEditorCancelled);
    EXPECT_EQ(recording(existing).number, 5);

    answer = 1;
    setNumber = -5; // the copy would be invalid
    // The dialog confirmed with 1, but the copy with -5 fails its validity check, so the result is
    // a refusal and not a cancel, and nothing is written back.
    EXPECT_EQ(registry().editInEditor(kind.kind, existing, nullptr), ObjectTypeRegistry::kEditorRefused);
    EXPECT_EQ(recording(existing).number, 5);
    EXPECT_EQ(recording(existing).text, "kept");

    setNumber = 60;
    // Clears the entries of the earlier attempts, so the log compared below is this one edit: the
    // copy is constructed at the object's own cell and gets 60 before afterLoad runs.
    kind.log->clear();
    EXPECT_EQ(registry().editInEditor(kind.kind, existing, nullptr), ObjectTypeRegistry::kEditorDone);
    EXPECT_EQ(recording(existing).number, 60);
    EXPECT_EQ(recording(existing).text, "kept");
    EXPECT_EQ(*kind.log, (std::vector<std::string> {"construct@6,6", "afterLoad(number=60)@6,6", "isValidOnLoad@6,6"}))
        << "afterLoad runs on the copy only";

    RecordingObject::withProperties = false;
}

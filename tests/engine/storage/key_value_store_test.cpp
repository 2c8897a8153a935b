/*
 * Runs the key-value store against real SQLite files in a temporary directory per test, and the
 * resource loader against a folder the test fills itself. Durability is checked by forking a child
 * that writes and dies by SIGKILL. The parent reaps the child before it opens the same path, so it
 * reads only what reached the file.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/platform/native/SqliteKeyValueBackend.h"
#include "engine/storage/KeyValueStore.h"

namespace fs = std::filesystem;
using Engine::KeyValueStore;

namespace {
// Each call builds a separate backend, owned by the store it is passed to, so two stores on one
// path share data only through the file.
std::unique_ptr<Engine::KeyValueBackend> Sqlite(const std::string& path) {
    return std::make_unique<Engine::Native::SqliteKeyValueBackend>(path);
}
}  // namespace

namespace {

class StorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep parallel runs apart; leftovers under a reused id are
        // removed below. Nothing here creates "sub", so opening a store has to.
        dir = fs::temp_directory_path() / ("darts-kv-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        path = (dir / "sub" / "prefs.sqlite").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs `body` in a child process that dies by SIGKILL right after it.
    template <class F>
    void KilledChild(F body) {
        const pid_t pid = fork();
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            body();
            // The body has returned, so its local store is already destroyed when the signal
            // strikes.
            raise(SIGKILL);
            // Reached only if the signal did not end the process; it keeps the child from running
            // on into the parent's tests, and the WIFSIGNALED check then fails.
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    fs::path dir;
    std::string path;
};

}  // namespace

TEST_F(StorageTest, KindsDefaultsAndDeletion) {
    KeyValueStore store(Sqlite(path));
    EXPECT_EQ(store.GetInt("missing", 7), 7);
    store.SetInt("i", 3);
    store.SetFloat("f", 0.25f);
    store.SetString("s", "text");
    EXPECT_EQ(store.GetInt("i"), 3);
    EXPECT_EQ(store.GetFloat("f"), 0.25f);
    EXPECT_EQ(store.GetString("s"), "text");
    EXPECT_EQ(store.GetInt("s", -1), -1) << "another kind reads as the default";
    EXPECT_EQ(store.GetString("i", "d"), "d");
    store.DeleteKey("i");
    EXPECT_FALSE(store.HasKey("i"));
    store.Save();
    // Opened while the first store still exists, so the deletion and both values must have come
    // through the file.
    KeyValueStore again(Sqlite(path));
    EXPECT_FALSE(again.HasKey("i"));
    EXPECT_EQ(again.GetFloat("f"), 0.25f);
    EXPECT_EQ(again.GetString("s"), "text");
}

TEST_F(StorageTest, FileIsPrivateToTheUser) {
    KeyValueStore store(Sqlite(path));
    store.SetInt("x", 1);
    store.Save();
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits; 0600 is read and write for the owner and nothing for
    // group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST_F(StorageTest, KillAfterSaveKeepsValuesKillBeforeSaveLosesOnlyUnsaved) {
    KilledChild([&] {
        KeyValueStore store(Sqlite(path));
        store.SetInt("saved", 42);
        store.SetString("token", "abc");
        store.Save();
    });
    // No Save here, and the store is destroyed before the kill, so destruction must not write
    // either: "saved" stays 42 instead of 99.
    KilledChild([&] {
        KeyValueStore store(Sqlite(path));
        store.SetInt("saved", 99);
        store.SetInt("unsaved", 1);
    });
    KeyValueStore store(Sqlite(path));
    EXPECT_EQ(store.GetInt("saved"), 42);
    EXPECT_EQ(store.GetString("token"), "abc");
    EXPECT_FALSE(store.HasKey("unsaved"));
}

TEST_F(StorageTest, KillDuringSavesNeverLeavesAHalfWrittenSave) {
    // The child reports through this pipe after 20 finished saves, then keeps saving, so the kill
    // can land at any point of a later one.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(ready[0]);
        KeyValueStore store(Sqlite(path));
        const std::string big(4096, 'x');
        for (int n = 1;; ++n) {
            // Both keys change in every save; a torn save would let them differ.
            store.SetInt("a", n);
            store.SetString("payload", big + std::to_string(n));
            store.SetInt("b", n);
            store.Save();
            if (n == 20) {
                char c = 1;
                if (write(ready[1], &c, 1) != 1) _exit(2);
            }
        }
    }
    // With the parent's copy of the write end closed, read returns 0 if the child dies early,
    // instead of waiting forever.
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(ready[0]);

    KeyValueStore store(Sqlite(path));
    const int a = store.GetInt("a"), b = store.GetInt("b");
    // If the kill hits save 23, the file may hold 22 or 23, but a, b and the number ending the
    // payload must agree.
    EXPECT_GE(a, 20);
    EXPECT_EQ(a, b);
    EXPECT_EQ(store.GetString("payload"), std::string(4096, 'x') + std::to_string(a));
}

TEST_F(StorageTest, UnusableFileIsAClearError) {
    fs::create_directories(dir);
    const std::string notDb = (dir / "garbage.sqlite").string();
    {
        FILE* f = fopen(notDb.c_str(), "wb");
        fputs("this is not a database, just some bytes that are long enough to be read as a header", f);
        fclose(f);
    }
    try {
        // Backend and store are both built inside the try, so either may throw; the message has to
        // name the file.
        KeyValueStore store(Sqlite(notDb));
        FAIL() << "expected StorageError";
    } catch (const Engine::StorageError& e) {
        EXPECT_NE(std::string(e.what()).find("garbage.sqlite"), std::string::npos) << e.what();
    }
}

TEST(ResourcesTest, FindsByNameAndRefusesPathsOutside) {
    const fs::path dir = fs::temp_directory_path() / ("darts-res-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        FILE* f = fopen((dir / "VersionInfo.json").c_str(), "wb");
        fputs("{\"version\":\"2.1\"}", f);
        fclose(f);
    }
    Engine::Resources res(dir.string());
    // Names are given without the extension. The ASSERT guards the dereference on the next line,
    // which is undefined for an empty optional.
    ASSERT_TRUE(res.LoadText("VersionInfo").has_value());
    EXPECT_EQ(*res.LoadText("VersionInfo"), "{\"version\":\"2.1\"}");
    EXPECT_FALSE(res.LoadText("localization").has_value());
    EXPECT_FALSE(res.LoadText("../etc/passwd").has_value());
    EXPECT_FALSE(res.LoadText("/etc/passwd").has_value());
    fs::remove_all(dir);
}

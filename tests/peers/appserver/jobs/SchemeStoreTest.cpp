// Condition schemes in the job store: the provider's answer (read back by a
// real client data set), saving with and without overwrite, renaming, and
// one user's schemes out of every other user's reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "JobStoreTest.h"
#include "platform/automation/Automation.h"
#include "platform/data/ClientDataSet.h"

namespace appserver::jobs::test {
namespace {

using qv::Variant;

// The program every Record, Key and Schemes call uses unless told otherwise.
const std::string kProgram = "PQLR52";

// Seven values in the order InsertScheme takes: name, creator, YYYYMMDD date, program, the
// component list, the value text and the overwrite flag.
Variant Record(const std::string& name, const std::string& user, const std::string& values, bool overwrite = false,
               const std::string& program = kProgram) {
  return Variant::ArrayOf({name, user, "20250314", program, "edYear;cboKind", values, overwrite});
}

// The three texts DeleteScheme and RenameScheme take to name a scheme: name, creator, program.
Variant Key(const std::string& name, const std::string& user, const std::string& program = kProgram) {
  return Variant::ArrayOf({name, user, program});
}

// The schemes of (user, program) as "name=value text" in the provider's order.
std::vector<std::string> Schemes(JobStore& store, const std::string& user, const std::string& program = kProgram) {
  const Variant answer = store.SchemeRecords(user, program);
  // The provider's answer is [field names, rows]. rows is two-dimensional, one row per scheme,
  // with the name in column 0 and the value text in column 4.
  const Variant& rows = answer[1];
  std::vector<std::string> schemes;
  for (int row = rows.LowBound(1); row <= rows.HighBound(1); ++row)
    schemes.push_back(rows.At(row, 0).ToString() + "=" + rows.At(row, 4).ToString());
  return schemes;
}

using SchemeStoreTest = JobStoreTest;
JOB_STORE_ON_BOTH_ENGINES(SchemeStoreTest);

TEST_P(SchemeStoreTest, SavedSchemeComesBackInTheProvidersShapeWithItsChineseTexts) {
  // The value text carries control bytes between Chinese words, and they must come back byte for
  // byte. The second scheme belongs to another program and must be left out.
  const std::string values = "仅打印当期有入库者\x03Y\x01月份\x04";
  ASSERT_EQ(Store().InsertScheme("U01", Record("月报方案", "U01", values)), "");
  ASSERT_EQ(Store().InsertScheme("U01", Record("年度汇总", "U01", "B", false, "PQLR10A")), "");

  const Variant answer = Store().SchemeRecords("U01", kProgram);
  ASSERT_EQ(answer.DimCount(), 1);
  // High minus low bound of 1 means two elements: the field names, then the rows.
  ASSERT_EQ(answer.HighBound() - answer.LowBound(), 1);
  const Variant& names = answer[0];
  ASSERT_EQ(names.DimCount(), 1);
  std::vector<std::string> fieldNames;
  for (int i = names.LowBound(); i <= names.HighBound(); ++i) fieldNames.push_back(names[i].ToString());
  EXPECT_EQ(fieldNames, (std::vector<std::string>{"NCONDITION", "CREATOR", "PROGRAMME", "SCONDITION", "VCONDITION",
                                                  "CREATE_DATE"}));
  const Variant& rows = answer[1];
  ASSERT_EQ(rows.DimCount(), 2);
  ASSERT_EQ(rows.HighBound(1), rows.LowBound(1)) << "the other program's scheme is not delivered";
  // Columns are read from the second dimension's low bound, in the field names' order.
  const int row = rows.LowBound(1), first = rows.LowBound(2);
  const std::vector<std::string> expected{"月报方案", "U01", kProgram, "edYear;cboKind", values, "20250314"};
  for (int column = 0; column < 6; ++column)
    EXPECT_EQ(rows.At(row, first + column).ToString(), expected[column]) << fieldNames[column];
}

TEST_P(SchemeStoreTest, NoSchemesIsAnAnswerWithTheFieldNamesAndNoRows) {
  const Variant answer = Store().SchemeRecords("U01", kProgram);
  // Both counts are high minus low plus one: six field names, and a row dimension of length zero.
  EXPECT_EQ(answer[0].HighBound() - answer[0].LowBound() + 1, 6);
  EXPECT_EQ(answer[1].HighBound(1) - answer[1].LowBound(1) + 1, 0);
}

// The application server object a client data set fetches the provider from.
class SchemeProvider : public qv::DispatchObject {
 public:
  SchemeProvider(JobStore& store, std::string user) {
    // The store is held by reference, so the provider must not outlive it; the user is copied.
    // Only provider pvdConSave is known, and any other name raises EDatabaseError.
    Method("AS_GetRecords", [&store, user](std::vector<Variant>& args) {
      RequireArgs(args, 1);
      if (args[0].ToString() != "pvdConSave") throw qv::EDatabaseError("no provider " + args[0].ToString());
      return store.SchemeRecords(user, kProgram);
    });
  }
};

TEST_P(SchemeStoreTest, ClientDataSetFindsTheSchemesByItsIndex) {
  // There are three U01 schemes and a U02 one of the same name. The data set, served as U01, sees
  // three records, and FindKey through Index1 finds U01's key but not U02's.
  for (const char* name : {"月报方案", "年度汇总", "A季度"})
    ASSERT_EQ(Store().InsertScheme("U01", Record(name, "U01", std::string("值") + name)), "");
  ASSERT_EQ(Store().InsertScheme("U02", Record("月报方案", "U02", "别人的")), "");

  qv::TClientDataSet data(nullptr);
  // The data set fetches its records through the provider's AS_GetRecords, with pvdConSave as the
  // name.
  data.SetAppServer(std::make_shared<SchemeProvider>(Store(), "U01"));
  data.SetProviderName("pvdConSave");
  data.AddIndex("Index1", "NCONDITION;CREATOR;PROGRAMME");
  data.SetIndexName("Index1");
  data.Open();

  EXPECT_EQ(data.RecordCount(), 3);
  // CREATE_DATE comes back as the eight-character YYYYMMDD text the record gave.
  EXPECT_EQ(data.FieldByName("CREATE_DATE")->AsString(), "20250314");
  ASSERT_TRUE(data.FindKey(Variant::ArrayOf({"月报方案", "U01", kProgram})));
  EXPECT_EQ(data.FieldByName("VCONDITION")->AsString(), "值月报方案");
  EXPECT_EQ(data.FieldByName("SCONDITION")->AsString(), "edYear;cboKind");
  EXPECT_FALSE(data.FindKey(Variant::ArrayOf({"月报方案", "U02", kProgram})));
}

TEST_P(SchemeStoreTest, ExistingSchemeIsReplacedOnlyWithOverwrite) {
  ASSERT_EQ(Store().InsertScheme("U01", Record("月报", "U01", "旧值")), "");
  // Without overwrite, a second save of the same name is refused as already existing and the old
  // value stays; with overwrite, the value is replaced.
  const std::string refusal = Store().InsertScheme("U01", Record("月报", "U01", "新值"));
  EXPECT_NE(refusal.find("already exists"), std::string::npos) << refusal;
  // Schemes shows the stored value, so the refused save must not have touched it.
  EXPECT_EQ(Schemes(Store(), "U01"), std::vector<std::string>{"月报=旧值"});

  EXPECT_EQ(Store().InsertScheme("U01", Record("月报", "U01", "新值", true)), "");
  EXPECT_EQ(Schemes(Store(), "U01"), std::vector<std::string>{"月报=新值"});
  // Overwrite of a scheme that does not exist simply saves it.
  EXPECT_EQ(Store().InsertScheme("U01", Record("周报", "U01", "周", true)), "");
  EXPECT_EQ(Schemes(Store(), "U01").size(), 2u);
}

TEST_P(SchemeStoreTest, DeleteRemovesOnlyTheNamedScheme) {
  ASSERT_EQ(Store().InsertScheme("U01", Record("月报", "U01", "1")), "");
  ASSERT_EQ(Store().InsertScheme("U01", Record("周报", "U01", "2")), "");
  EXPECT_EQ(Store().DeleteScheme("U01", Key("月报", "U01")), "");
  EXPECT_EQ(Schemes(Store(), "U01"), std::vector<std::string>{"周报=2"});
  // Deleting the same name again is refused, quoting the name.
  const std::string again = Store().DeleteScheme("U01", Key("月报", "U01"));
  EXPECT_NE(again.find("no scheme named '月报'"), std::string::npos) << again;
}

TEST_P(SchemeStoreTest, RenameFollowsTheNameRules) {
  struct Case {
    const char* what;
    std::string newName;
    std::string error;  // a part of the refusal; empty for success
  };
  // Names are limited to 20 bytes as SchemeNameBytes counts them: ten Chinese characters make 20
  // and pass, while eleven make 22. "方案" plus 17 ASCII is 4 + 17 = 21. Blank text counts as empty,
  // and renaming to its own name succeeds.
  const std::string tenChinese = "一二三四五六七八九十";
  const std::vector<Case> cases{
      {"ten Chinese characters are 20 bytes", tenChinese, ""},
      {"eleven Chinese characters are 22 bytes", tenChinese + "百", "22 bytes long"},
      {"twenty ASCII characters", std::string(20, 'a'), ""},
      {"twenty-one ASCII characters", std::string(21, 'a'), "21 bytes long"},
      {"mixed text of 21 bytes", "方案" + std::string(17, 'x'), "21 bytes long"},
      {"another scheme's name", "周报", "already exists"},
      {"an empty name", "  ", "name is empty"},
      {"the same name", "月报", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets its own connection and empties the table, so every rename starts from the
    // same two schemes.
    JobStore store(Open(JobSchema()));
    store.Connection().Execute("DELETE FROM condition_scheme");
    ASSERT_EQ(store.InsertScheme("U01", Record("月报", "U01", "1")), "");
    ASSERT_EQ(store.InsertScheme("U01", Record("周报", "U01", "2")), "");

    // The key keeps user and program; only the name changes.
    const std::string error = store.RenameScheme("U01", Key("月报", "U01"), Key(c.newName, "U01"));
    if (c.error.empty()) {
      EXPECT_EQ(error, "");
      const auto schemes = Schemes(store, "U01");
      // Either way both schemes remain: on success under the new name with value 1, on refusal
      // under the old name.
      EXPECT_NE(std::find(schemes.begin(), schemes.end(), c.newName + "=1"), schemes.end());
      EXPECT_EQ(schemes.size(), 2u);
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      const auto schemes = Schemes(store, "U01");
      EXPECT_NE(std::find(schemes.begin(), schemes.end(), "月报=1"), schemes.end()) << "the old name stays";
      EXPECT_EQ(schemes.size(), 2u);
    }
  }
}

TEST_P(SchemeStoreTest, RenamingASchemeThatDoesNotExistIsRefused) {
  // Renaming a missing scheme is refused by name and creates no row.
  const std::string error = Store().RenameScheme("U01", Key("月报", "U01"), Key("年报", "U01"));
  EXPECT_NE(error.find("no scheme named '月报'"), std::string::npos) << error;
  EXPECT_EQ(Count("condition_scheme"), 0);
}

// Every way user U01 might reach U02's scheme of the same name and program.
TEST_P(SchemeStoreTest, AnotherUsersSchemeIsOutOfReachWhateverTheArguments) {
  // The attempts run in order on one store, so later ones see earlier results. Deleting U01's "月报"
  // fails while none exists, then the overwrite save creates it, and it is renamed "月报2" and
  // deleted. After each attempt, U02's scheme must be unchanged.
  ASSERT_EQ(Store().InsertScheme("U02", Record("月报", "U02", "U02的值")), "");
  ASSERT_EQ(Store().InsertScheme("U01", Record("自己的", "U01", "U01的值")), "");
  struct Attempt {
    const char* what;
    std::function<std::string(JobStore&)> run;
    bool refused;
  };
  const std::vector<Attempt> attempts{
      {"overwrite a record naming U02", [](JobStore& s) { return s.InsertScheme("U01", Record("月报", "U02", "x", true)); }, true},
      {"save a record naming U02", [](JobStore& s) { return s.InsertScheme("U01", Record("新", "U02", "x")); }, true},
      {"delete with U02's key", [](JobStore& s) { return s.DeleteScheme("U01", Key("月报", "U02")); }, true},
      {"rename U02's scheme to U01's", [](JobStore& s) { return s.RenameScheme("U01", Key("月报", "U02"), Key("偷来", "U01")); }, true},
      {"rename within U02", [](JobStore& s) { return s.RenameScheme("U01", Key("月报", "U02"), Key("改名", "U02")); }, true},
      {"rename U01's scheme onto U02's", [](JobStore& s) { return s.RenameScheme("U01", Key("自己的", "U01"), Key("月报", "U02")); }, true},
      {"delete U01's own of the same name", [](JobStore& s) { return s.DeleteScheme("U01", Key("月报", "U01")); }, true},
      {"save U01's own of the same name", [](JobStore& s) { return s.InsertScheme("U01", Record("月报", "U01", "x", true)); }, false},
      {"rename U01's own", [](JobStore& s) { return s.RenameScheme("U01", Key("月报", "U01"), Key("月报2", "U01")); }, false},
      {"delete U01's own", [](JobStore& s) { return s.DeleteScheme("U01", Key("月报2", "U01")); }, false},
  };
  for (const Attempt& attempt : attempts) {
    SCOPED_TRACE(attempt.what);
    const std::string error = attempt.run(Store());
    // An attempt counts as refused exactly when it returns a nonempty message.
    EXPECT_EQ(!error.empty(), attempt.refused) << error;
    EXPECT_EQ(Schemes(Store(), "U02"), std::vector<std::string>{"月报=U02的值"});
  }
  // U01's list never shows U02's scheme.
  EXPECT_EQ(Schemes(Store(), "U01"), std::vector<std::string>{"自己的=U01的值"});
}

// Each case returns a refusal containing the given text: a short record, a text, a nested array, a
// text flag, a date not YYYYMMDD, an empty name, no session user, a two-value key, and a rename
// across programs.
TEST_P(SchemeStoreTest, MalformedArgumentsAreRefusedWithoutWriting) {
  struct Case {
    const char* what;
    std::function<std::string(JobStore&)> run;
    std::string error;
  };
  const std::vector<Case> cases{
      {"a record of six values", [](JobStore& s) { return s.InsertScheme("U01", Variant::ArrayOf({"a", "U01", "20250314", kProgram, "p", "v"})); }, "array of 7 values"},
      {"a record that is a text", [](JobStore& s) { return s.InsertScheme("U01", Variant("a")); }, "array of 7 values"},
      {"an array inside the record", [](JobStore& s) { return s.InsertScheme("U01", Variant::ArrayOf({Variant::ArrayOf({"a"}), "U01", "20250314", kProgram, "p", "v", false})); }, "array of 7 values"},
      {"an overwrite flag that is a text", [](JobStore& s) { return s.InsertScheme("U01", Variant::ArrayOf({"a", "U01", "20250314", kProgram, "p", "v", "Y"})); }, "Boolean"},
      {"a date that is not YYYYMMDD", [](JobStore& s) { return s.InsertScheme("U01", Variant::ArrayOf({"a", "U01", "2025-3-14", kProgram, "p", "v", false})); }, "not a date"},
      {"an empty name", [](JobStore& s) { return s.InsertScheme("U01", Record("", "U01", "v")); }, "name is empty"},
      {"no session user", [](JobStore& s) { return s.InsertScheme("", Record("a", "", "v")); }, "No user"},
      {"a key of two values", [](JobStore& s) { return s.DeleteScheme("U01", Variant::ArrayOf({"a", "U01"})); }, "array of 3 texts"},
      {"a rename to another program", [](JobStore& s) { return s.RenameScheme("U01", Key("a", "U01"), Key("b", "U01", "PQLR10A")); }, "another program"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string error = c.run(Store());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    // Every case runs on the same store, and the empty table after each shows that none of them
    // wrote.
    EXPECT_EQ(Count("condition_scheme"), 0);
  }
}

// Counts one per ASCII character and two per other character, whatever its UTF-8 length. "A月é" is
// 1 + 2 + 2 = 5, and the four-byte character counts 2.
TEST(SchemeNameBytes, CountsOnePerAsciiAndTwoPerOtherCharacter) {
  EXPECT_EQ(SchemeNameBytes(""), 0);
  EXPECT_EQ(SchemeNameBytes("abc"), 3);
  EXPECT_EQ(SchemeNameBytes("月报"), 4);
  EXPECT_EQ(SchemeNameBytes("A月é"), 5);
  EXPECT_EQ(SchemeNameBytes("\xF0\x9F\x98\x80"), 2);  // beyond the basic plane, still one character
}

}  // namespace
}  // namespace appserver::jobs::test

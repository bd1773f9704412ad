#pragma once
// The company demo data as make-demo-data writes it for a small company, and
// the rights its demo users get from "GetPower", whichever database and
// however the service is reached.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "DaemonProcess.h"
#include "platform/core/Variant.h"
#include "support/TestSupport.h"

namespace appserver::server::test {

inline std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The demo data of a small company, as make-demo-data writes it.
inline std::string MakeDemoData(const qv::test::TempDir& folder) {
  const std::string file = folder / "demo.sql";
  const Outcome made = RunCommand(Quoted(PQLR_PYTHON) + " " + Quoted(PQLR_MAKE_DEMO_DATA) +
                             " --items 40 --categories 20 --quiet --output " + Quoted(file));
  EXPECT_EQ(made.status, 0) << made.output;
  return qv::test::ReadFile(file);
}

// A demo user of company DEMO and the rights record the demo data gives it.
struct DemoUser {
  const char* user;
  const char* rights;
  const char* note;
  const char* restriction;
  std::vector<std::string> categories;
};

inline const std::vector<DemoUser>& DemoUsers() {
  static const std::vector<DemoUser> users = {
      {"0004", "STORE,Y,N,YNNNYNNN,,", "仓库主管", "1", {"C011", "C012", "C013", "C014"}},
      {"0002", "COST,Y,N,YNNNYYNN,,", "成本助理", "0", {}},
      {"0006", ",N,N,NNNNNNNN,,", "", "1", {}},  // inactive
  };
  return users;
}

// What "GetPower" takes for the user.
inline qv::Variant PowerQuery(const DemoUser& u) { return qv::Variant::ArrayOf({"DEMO", u.user, "PQLR52", ""}); }

inline void ExpectRights(const qv::Variant& rights, const DemoUser& u) {
  ASSERT_TRUE(rights.IsArray());
  const int low = rights.LowBound();
  EXPECT_EQ(rights[low].ToString(), u.user);
  EXPECT_EQ(rights[low + 1].ToString(), u.rights);
  EXPECT_EQ(rights[low + 2].ToString(), u.note);
  EXPECT_EQ(rights[low + 4].ToString(), u.restriction);
  const qv::Variant& items = rights[low + 5];
  ASSERT_EQ(items[items.LowBound()].ToInt64(), static_cast<long long>(u.categories.size()));
  for (std::size_t i = 0; i < u.categories.size(); ++i)
    EXPECT_EQ(items[items.LowBound() + 1 + static_cast<int>(i)].ToString(), u.categories[i]);
}

}  // namespace appserver::server::test

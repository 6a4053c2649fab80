// The course table read through its cursor in the game's fixed order.
#include <gtest/gtest.h>

#include <vector>

#include "golf/course.h"
#include "tests/golf/golf_test_support.h"

using namespace platform;
using namespace console;
using namespace golf;

namespace {

// Lists the fields in the order the expected records are written in, so whole records can be
// compared and printed at once. A field added to HoleRecord must be added here too, or the
// comparisons pass over it.
std::vector<float> numbers(const HoleRecord& r) {
  return {r.par, r.yards, r.left_hazard, r.right_hazard, r.fairway_tolerance, r.green_row, r.spare};
}

CourseReader reader_on_course(int course) {
  CourseReader reader;
  reader.reset();
  // The names are read and dropped, since the hole records begin after them. The skip is made with
  // the cursor just past the last name.
  for (int i = 0; i < kHazardNameCount; ++i) reader.read_name();
  reader.skip_to_course(course);
  return reader;
}

TEST(CourseReader, NamesComeFirstWithoutLeadingBlanks) {
  CourseReader reader;
  reader.reset();
  const std::vector<std::string> expected = {"Fairway",   "Deep Rough", "Trees",        "Adjacent Fairway",
                                             "Sand Trap", "A Big Lake", "Out Of Bounds"};
  for (const std::string& name : expected) EXPECT_EQ(reader.read_name(), name);
  // The position counts items, not bytes: a name is one item, and so is each number of a record.
  EXPECT_EQ(reader.position(), 7);
}

struct FirstHoleCase {
  int course;
  // A course takes 18 holes of 7 numbers, 126 in all, so course 2 starts after 126 numbers and
  // course 3 after 252.
  int skipped;  // numbers passed over by the skip
  std::vector<float> first_record;
};

class FirstHole : public ::testing::TestWithParam<FirstHoleCase> {};

TEST_P(FirstHole, SkipLandsOnTheCoursesFirstRecord) {
  const FirstHoleCase& c = GetParam();
  CourseReader reader = reader_on_course(c.course);
  EXPECT_EQ(reader.position(), 7 + c.skipped);
  EXPECT_EQ(numbers(reader.read_hole_record()), c.first_record);
}

INSTANTIATE_TEST_SUITE_P(Courses, FirstHole,
                         ::testing::Values(FirstHoleCase{1, 0, {5, 501, 2, 3, 60, 6, 3}},
                                           FirstHoleCase{2, 126, {4, 412, 6, 6, 80, 2, 2}},
                                           FirstHoleCase{3, 252, {5, 628, 3, 3, 10, 2, 3}}),
                         [](const auto& info) { return "Course" + std::to_string(info.param.course); });

TEST(CourseReader, LastRecordOfCourseThreeIsTheEndOfTheTable) {
  CourseReader reader = reader_on_course(3);
  HoleRecord last;
  // Eighteen records of 7 numbers from position 259 end at 385, which must be the size of the
  // whole table.
  for (int hole = 1; hole <= 18; ++hole) last = reader.read_hole_record();
  EXPECT_EQ(numbers(last), (std::vector<float>{4, 489, 2, 2, 32, 6, 3}));
  EXPECT_EQ(reader.position(), kCourseTableItems);
  // Reading on past the end is never done by the game; it must stay harmless.
  EXPECT_EQ(reader.read_number(), 0);
  EXPECT_EQ(reader.read_name(), "");
  EXPECT_EQ(reader.position(), kCourseTableItems);
}

TEST(CourseReader, EachCourseAddsUpToItsParAndLength) {
  struct Totals {
    int course;
    float par, yards;
  };
  // Adding in float and comparing for equality is sound here, because the sums are whole numbers
  // far below the point where a float loses units.
  for (const Totals& t : {Totals{1, 72, 6347}, Totals{2, 72, 7470}, Totals{3, 72, 8173}}) {
    CourseReader reader = reader_on_course(t.course);
    float par = 0, yards = 0;
    for (int hole = 1; hole <= 18; ++hole) {
      const HoleRecord r = reader.read_hole_record();
      par += r.par;
      yards += r.yards;
      EXPECT_GE(r.green_row, 2);
      EXPECT_LE(r.green_row, 12);
      // A hazard number is an index into the seven names and counts from 1, so a value outside 1
      // to 7 would name nothing.
      EXPECT_GE(r.left_hazard, 1);
      EXPECT_LE(r.left_hazard, 7);
      EXPECT_GE(r.right_hazard, 1);
      EXPECT_LE(r.right_hazard, 7);
      // The direct lookup and the cursor are two ways to the same record, and every hole of every
      // course must read the same through both.
      EXPECT_EQ(numbers(r), numbers(course_hole_record(t.course, hole))) << "course " << t.course << " hole " << hole;
    }
    EXPECT_EQ(par, t.par) << "course " << t.course;
    EXPECT_EQ(yards, t.yards) << "course " << t.course;
  }
}

TEST(CourseReader, SidesThatDrawNothingAreWhereTheCourseSaysSo) {
  // Going by the order of the names, 1 is "Fairway" and 4 is "Adjacent Fairway". These are the
  // sides the drawing leaves empty.
  EXPECT_EQ(course_hole_record(2, 10).left_hazard, 1);
  EXPECT_EQ(course_hole_record(2, 5).right_hazard, 1);
  EXPECT_EQ(course_hole_record(1, 11).right_hazard, 4);
  EXPECT_EQ(course_hole_record(2, 13).left_hazard, 4);
  EXPECT_EQ(course_hole_record(2, 13).right_hazard, 4);
  EXPECT_EQ(course_hole_record(2, 10).green_row, 12);
}

// A new game resets the cursor, so another course starts from its own hole 1,
// not from the record after the last game's eighteenth hole.
TEST(CourseReader, SecondGameStartsAtHoleOneOfItsCourse) {
  golf_test::GolfRig h;
  GolfGame& g = h.g;
  g.course_reader.reset();
  read_hazard_names(g);
  h.key('1');
  h.run([&] { choose_course(g); });
  // Plays the part of a whole first game by using up the eighteen records of course 1, which
  // leaves the cursor well away from the start.
  for (int hole = 1; hole <= 18; ++hole) g.course_reader.read_hole_record();

  g.course_reader.reset();
  read_hazard_names(g);
  h.key('2');
  h.run([&] { choose_course(g); });
  EXPECT_EQ(g.st.course, 2);
  EXPECT_EQ(numbers(g.course_reader.read_hole_record()), (std::vector<float>{4, 412, 6, 6, 80, 2, 2}));
}

}  // namespace

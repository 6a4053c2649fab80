// The built-in course table and its sequential reader.
#pragma once

#include <string>

namespace golf {

struct HoleRecord {
  float par = 0, yards = 0, left_hazard = 0, right_hazard = 0;
  float fairway_tolerance = 0, green_row = 0, spare = 0;
};

// Hazard codes: at once the lie of the ball, a side of a hole and the index
// of its name in golf_state::hazard_name.
constexpr int kFairway = 1;
constexpr int kDeepRough = 2;
constexpr int kTrees = 3;
constexpr int kAdjacentFairway = 4;
constexpr int kSandTrap = 5;
constexpr int kBigLake = 6;
constexpr int kOutOfBounds = 7;

constexpr int kHazardNameCount = 7;
constexpr int kCourseCount = 3;
constexpr int kHolesPerCourse = 18;
constexpr int kNumbersPerHole = 7;
// Seven names, then 54 hole records of seven numbers.
constexpr int kCourseTableItems = kHazardNameCount + kCourseCount * kHolesPerCourse * kNumbersPerHole;

class CourseReader {
 public:
  void reset();
  std::string read_name();
  float read_number();
  void skip_to_course(int course);  // 126 x (course - 1) number reads
  HoleRecord read_hole_record();
  int position() const { return cursor_; }

 private:
  int cursor_ = 0;
};

// The record of one hole (course 1-3, hole 1-18) taken straight from the
// table, for checks that need no reader.
HoleRecord course_hole_record(int course, int hole);

}  // namespace golf

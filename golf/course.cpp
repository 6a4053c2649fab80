// The three courses live in the program as one list read from the front, as
// the disk's own data lines were: seven hazard names, then every hole record.
#include <string>
#include <string_view>

#include "golf/course.h"

#include "console/poison.h"

namespace golf {

namespace {

struct CourseTable {
  std::string_view names[kHazardNameCount];
  short numbers[kCourseCount * kHolesPerCourse * kNumbersPerHole];
};

constexpr CourseTable kCourseTable = {
    // The names as they stood in the list; the reader drops the blanks in front.
    {" Fairway", "Deep Rough", "Trees", "Adjacent Fairway", "Sand Trap", "A Big Lake", "Out Of Bounds"},
    // Each hole: par, yards, left hazard, right hazard, fairway tolerance, green row, spare.
    {
        5, 501, 2, 3, 60, 6, 3,  // course 1 hole 1
        3, 165, 2, 6, 60, 6, 1,  // course 1 hole 2
        5, 475, 3, 3, 50, 7, 3,  // course 1 hole 3
        4, 289, 3, 3, 35, 8, 2,  // course 1 hole 4
        4, 340, 7, 2, 80, 6, 2,  // course 1 hole 5
        4, 365, 7, 6, 80, 4, 2,  // course 1 hole 6
        3, 185, 7, 2, 80, 4, 1,  // course 1 hole 7
        4, 330, 7, 2, 80, 6, 2,  // course 1 hole 8
        4, 412, 7, 2, 80, 2, 2,  // course 1 hole 9
        4, 440, 7, 3, 80, 8, 3,  // course 1 hole 10
        4, 420, 7, 4, 80, 9, 3,  // course 1 hole 11
        3, 145, 2, 6, 85, 8, 1,  // course 1 hole 12
        5, 535, 7, 2, 80, 5, 3,  // course 1 hole 13
        4, 340, 3, 3, 45, 5, 2,  // course 1 hole 14
        4, 380, 6, 6, 85, 4, 2,  // course 1 hole 15
        3, 165, 3, 3, 34, 6, 1,  // course 1 hole 16
        4, 410, 7, 2, 85, 2, 2,  // course 1 hole 17
        5, 450, 3, 3, 45, 8, 3,  // course 1 hole 18
        4, 412, 6, 6, 80, 2, 2,  // course 2 hole 1
        4, 446, 3, 3, 25, 8, 2,  // course 2 hole 2
        5, 630, 3, 3, 35, 2, 3,  // course 2 hole 3
        3, 210, 6, 6, 75, 2, 1,  // course 2 hole 4
        4, 315, 3, 1, 40, 7, 2,  // course 2 hole 5
        4, 454, 3, 6, 85, 7, 3,  // course 2 hole 6
        3, 154, 6, 6, 85, 7, 1,  // course 2 hole 7
        5, 625, 3, 6, 85, 2, 3,  // course 2 hole 8
        4, 444, 3, 3, 25, 8, 3,  // course 2 hole 9
        3, 215, 1, 7, 85, 12, 2,  // course 2 hole 10
        5, 556, 2, 2, 30, 4, 3,  // course 2 hole 11
        4, 413, 3, 6, 85, 2, 2,  // course 2 hole 12
        4, 450, 4, 4, 25, 8, 3,  // course 2 hole 13
        4, 465, 3, 7, 85, 7, 3,  // course 2 hole 14
        5, 630, 2, 2, 15, 2, 3,  // course 2 hole 15
        3, 147, 6, 6, 85, 8, 1,  // course 2 hole 16
        4, 432, 2, 3, 35, 8, 3,  // course 2 hole 17
        4, 472, 7, 6, 85, 7, 3,  // course 2 hole 18
        5, 628, 3, 3, 10, 2, 3,  // course 3 hole 1
        3, 235, 6, 6, 75, 10, 2,  // course 3 hole 2
        4, 531, 3, 6, 65, 5, 3,  // course 3 hole 3
        4, 465, 2, 7, 65, 7, 3,  // course 3 hole 4
        4, 543, 6, 2, 60, 4, 3,  // course 3 hole 5
        3, 312, 6, 6, 85, 7, 2,  // course 3 hole 6
        5, 622, 2, 3, 25, 2, 3,  // course 3 hole 7
        4, 476, 2, 2, 35, 7, 3,  // course 3 hole 8
        4, 465, 3, 2, 40, 7, 3,  // course 3 hole 9
        3, 197, 6, 3, 75, 3, 1,  // course 3 hole 10
        4, 345, 6, 2, 70, 5, 2,  // course 3 hole 11
        5, 623, 3, 2, 30, 2, 3,  // course 3 hole 12
        4, 456, 2, 3, 35, 7, 3,  // course 3 hole 13
        4, 398, 3, 3, 35, 3, 2,  // course 3 hole 14
        3, 300, 6, 7, 75, 8, 2,  // course 3 hole 15
        5, 621, 2, 3, 45, 2, 3,  // course 3 hole 16
        4, 467, 3, 3, 44, 7, 3,  // course 3 hole 17
        4, 489, 2, 2, 32, 6, 3,  // course 3 hole 18
    },
};

}  // namespace

void CourseReader::reset() { cursor_ = 0; }

std::string CourseReader::read_name() {
  if (cursor_ >= kCourseTableItems) return "";  // the game never reads past the end
  std::string text;
  if (cursor_ < kHazardNameCount) {
    text = std::string(kCourseTable.names[cursor_]);
  } else {
    // A number read as text, as the disk's reader would give it.
    text = std::to_string(kCourseTable.numbers[cursor_ - kHazardNameCount]);
  }
  ++cursor_;
  size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

float CourseReader::read_number() {
  if (cursor_ >= kCourseTableItems) return 0;
  float value = 0;
  if (cursor_ >= kHazardNameCount) value = static_cast<float>(kCourseTable.numbers[cursor_ - kHazardNameCount]);
  ++cursor_;
  return value;
}

void CourseReader::skip_to_course(int course) {
  for (int i = 0; i < 126 * (course - 1); ++i) read_number();
}

HoleRecord CourseReader::read_hole_record() {
  HoleRecord r;
  r.par = read_number();
  r.yards = read_number();
  r.left_hazard = read_number();
  r.right_hazard = read_number();
  r.fairway_tolerance = read_number();
  r.green_row = read_number();
  r.spare = read_number();
  return r;
}

HoleRecord course_hole_record(int course, int hole) {
  CourseReader reader;
  reader.reset();
  for (int i = 0; i < kHazardNameCount; ++i) reader.read_name();
  reader.skip_to_course(course);
  for (int i = 1; i < hole; ++i) reader.read_hole_record();
  return reader.read_hole_record();
}

}  // namespace golf

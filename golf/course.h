// The built-in course table and its sequential reader.
#pragma once

#include <string>

struct HoleRecord {
  float par = 0, yards = 0, left_hazard = 0, right_hazard = 0;
  float fairway_tolerance = 0, green_row = 0, spare = 0;
};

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

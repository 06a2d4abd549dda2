// Drawing checks: whether the current drawing holds dimension reference
// lines or dimension lines, whether a target drawing of the file chooser
// is placed as an element at any depth (saving under that name would make
// the drawing contain itself), and the common beginning of two names.
#include "drawing_checks.h"
#include "talvo_hooks.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "element_paths.h"
#include "entity_readers.h"

#include "qm_attrib.h"
#include "qm_dim.h"
#include "qm_encodings.h"
#include "qm_fields.h"
#include "qm_kernel_arrays.h"
#include "qm_messages.h"
#include "qm_system.h"
#include "qm_translate.h"
#include "qm_work_records.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// An element drawing is entered only while talvosys.nestingLevel is below this: at 7 it is still
// searched, at 8 the search reports the limit and goes no deeper.
constexpr short kCheckNestingLimit = 8;

// True when some usable record of the current drawing satisfies the test;
// the caller's current index record is kept.
bool anyRecord(const std::function<bool(const IndexRecord&)>& test) {
  // Each read loads its record into the shared cadindex, which is also what the test gets by
  // reference, so the caller's record has to be kept as a copy and put back on a hit as well as at
  // the end.
  const IndexRecord saved = cadindex;
  const long count = functiongetmaxrecords_lng();
  bool found = false;
  for (long n = 1; n <= count && !found; ++n) {
    long number = n;
    // The read must come first in this condition: a number that cannot be read is skipped, and the
    // test never runs on what an earlier read left in cadindex.
    found = functionreadindex_short(&number) != 0 && test(cadindex);
  }
  cadindex = saved;
  return found;
}

// The name without a trailing ".iii" (any case).
std::string withoutIndexExtension(const std::string& name) {
  // The name must be longer than the extension, so "plan.III" becomes "plan" while a bare ".iii"
  // stays as it is and never turns into an empty name.
  if (name.size() > 4 && qm_GermanUppercase(name.substr(name.size() - 4)) == ".III")
    return name.substr(0, name.size() - 4);
  return name;
}

// Resolves symbolic links and relative parts. A directory that cannot be resolved, for instance
// because it does not exist, is returned as written, so the comparison still works on its text.
std::string canonicalDirectory(const std::string& directory) {
  char real[PATH_MAX];
  return ::realpath(directory.c_str(), real) != nullptr ? std::string(real) : directory;
}

// Equal texts settle the matter without touching the file system; only different spellings are
// resolved, so a link and the directory it points to count as the same.
bool sameDirectory(const std::string& a, const std::string& b) {
  return a == b || canonicalDirectory(a) == canonicalDirectory(b);
}

// Declared ahead because the search is mutually recursive: this function scans one drawing and
// hands each element to check4elementsverschachtel, which opens that element's drawing and calls
// this one again.
void check4elementsAt(Widget widget, const std::string& targetDirectory,
                      const std::string& targetName, short* ok);

}  // namespace

// Answers -1 for yes, unlike check4masse, which answers 1; callers should test for nonzero rather
// than compare the two.
short check4referenzlinien() {
  return anyRecord([](const IndexRecord& r) {
           return r.applicationType == APPLICATION_DIMENSION_REFERENCE;
         })
             ? -1
             : 0;
}

short check4masse(Widget) {
  return anyRecord([](const IndexRecord& r) {
           return r.geometryKind == GEOMETRY_LINE && r.applicationType == APPLICATION_DIMENSION;
         })
             ? 1
             : 0;
}

// Returns how many leading characters agree after trimming and without regard to case: "Wand1" and
// "WAND2" give 4, and an empty name gives 0.
short functionstringdeckung_short(const char* a, const char* b) {
  const std::string first = qm_GermanUppercase(qm_field::trimmedBlanks(a));
  const std::string second = qm_GermanUppercase(qm_field::trimmedBlanks(b));
  const auto mismatch = std::mismatch(first.begin(), first.end(), second.begin(), second.end());
  return static_cast<short>(mismatch.first - first.begin());
}

// Checks one placed element against the target and then searches the element's own drawing. *ok is
// only ever cleared here, so the caller must set it to nonzero beforehand.
void check4elementsverschachtel(Widget widget, const char* directory, const char* name,
                                const char* targetDirectory, const char* targetName, short* ok) {
  const std::string folder = qm_field::trimmedBlanksAndTabs(directory);
  const std::string drawing = qm_field::trimmedBlanksAndTabs(name);
  const std::string target = withoutIndexExtension(qm_field::trimmedBlanksAndTabs(targetName));
  const std::string targetFolder = qm_field::trimmedBlanksAndTabs(targetDirectory);
  // Compared before the element is located, so an element whose file is missing still counts as a
  // match. Names ignore case, directories do not.
  if (qm_GermanUppercase(drawing) == qm_GermanUppercase(target) &&
      sameDirectory(folder, targetFolder)) {
    qm_InfoWait(4, "", qm_LangTrans("Ein Element der Zeichnung ist namensgleich mit der Zieldatei."));
    *ok = 0;
    return;
  }
  const LocatedElement located = locateElementDrawing(folder, drawing, "check4elements");
  if (!located.exists) {
    qm_Info(1, "", _gtprintf(qm_LangTrans("Das Element %s wird nicht gefunden."), drawing.c_str()));
    return;
  }
  if (!located.found) return;  // open already, older or incomplete
  if (talvosys.nestingLevel >= kCheckNestingLimit) {
    qm_Info(1, "", _gtprintf("check4elements: %s, %ld, %s", qm_LangTrans("Rekursionsgrenze"),
                             static_cast<long>(kCheckNestingLimit), drawing.c_str()));
    return;
  }
  // The callback runs check4elementsAt on the element's drawing, passing the already trimmed
  // target on, and shares the same ok pointer so that a hit at any depth ends the loops of all
  // levels above.
  visitElementDrawing(widget, located, 0, "check4elements",
                      [&] { check4elementsAt(widget, targetFolder, target, ok); });
}

namespace {

void check4elementsAt(Widget widget, const std::string& targetDirectory,
                      const std::string& targetName, short* ok) {
  const long count = functiongetmaxrecords_lng();
  // The count is taken once, and the loop goes on after nested visits, so a visit has to leave
  // this drawing current again. cadindex needs no saving here, as each round reads its record
  // anew.
  for (long n = 1; n <= count && *ok != 0; ++n) {
    long number = n;
    if (functionreadindex_short(&number) == 0 || cadindex.geometryKind != GEOMETRY_ELEMENT)
      continue;
    if (readelement() == 0) continue;
    readattribut();
    // The text ends at the first null byte, the buffer size or the record's attribute length,
    // whichever comes first; a negative length counts as 0.
    const std::size_t length = std::min<std::size_t>(
        strnlen(attribut, sizeof attribut),
        static_cast<std::size_t>(std::max<std::int32_t>(cadindex.attributeLength, 0)));
    const std::string attributes(attribut, length);
    char folder[QM_ATTRIBUTE_SIZE], file[QM_ATTRIBUTE_SIZE];
    if (qmCAD_GetAtrib1V(attributes.c_str(), "pfad=", folder) == 0 ||
        qmCAD_GetAtrib1V(attributes.c_str(), "file=", file) == 0) {
      qm_Info(1, "", _gtprintf("check4elements: %s", qm_LangTrans("Undefinierter Elementname.")));
      continue;
    }
    check4elementsverschachtel(widget, folder, file, targetDirectory.c_str(), targetName.c_str(),
                               ok);
  }
}

}  // namespace

void check4elements(Widget widget, const char* directory, const char* name, short* ok) {
  // The nested search overwrites cadindex at every level; one copy at the outermost call is enough
  // to give the caller its record back.
  const IndexRecord saved = cadindex;
  check4elementsAt(widget, qm_field::trimmedBlanksAndTabs(directory),
                   withoutIndexExtension(qm_field::trimmedBlanksAndTabs(name)), ok);
  cadindex = saved;
}

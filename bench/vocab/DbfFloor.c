/* The floor under the bank directory's load: a bare C reader that maps the dBase file and
 * trims the seven fields the program takes (BIK, account, name, place, participant type,
 * place type, marker) of every record, keeping a checksum so that nothing is skipped.
 * usage: dbf_floor FILE; prints the records read and the checksum. */
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* const kFields[7] = {"NEWNUM", "KSNP", "NAMEP", "NNP", "PZN", "P", "TNP"};

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 32) return 1;
  const size_t size = (size_t)info.st_size;
  const unsigned char* file = mmap(NULL, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
  if (file == MAP_FAILED) return 1;
  const size_t header = file[8] | (size_t)file[9] << 8;
  const size_t declared = file[4] | (size_t)file[5] << 8 | (size_t)file[6] << 16 | (size_t)file[7] << 24;
  size_t offsets[7] = {0}, lengths[7] = {0}, record = 1;
  for (size_t at = 32; at + 32 <= header && file[at] != 0x0D; at += 32) {
    for (int f = 0; f < 7; ++f)
      if (strncasecmp((const char*)file + at, kFields[f], 11) == 0) {
        offsets[f] = record;
        lengths[f] = file[at + 16];
      }
    record += file[at + 16];
  }
  if (header > size) return 1;
  size_t count = (size - header) / record;
  if (declared < count) count = declared;
  unsigned long checksum = 0;
  for (size_t r = 0; r < count; ++r) {
    const unsigned char* row = file + header + r * record;
    for (int f = 0; f < 7; ++f) {
      const unsigned char* field = row + offsets[f];
      size_t length = lengths[f];
      while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == 0)) --length;
      checksum += length + (length ? field[0] : 0);
    }
  }
  printf("%zu %lu\n", count, checksum);
  munmap((void*)file, size);
  close(fd);
  return 0;
}

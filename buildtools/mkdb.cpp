// Writes a SQLite file from an SQL script: used by the build for the template logbook.
#include <sqlite3.h>

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::cerr << "usage: mkdb OUTPUT.db SCRIPT.sql\n";
        return 2;
    }
    // The script is read in binary mode, so its bytes reach SQLite unchanged.
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) {
        std::cerr << "mkdb: cannot read " << argv[2] << "\n";
        return 1;
    }
    std::stringstream sql;
    sql << in.rdbuf();
    sqlite3 *db = nullptr;
    // The output file is created if it does not exist.
    if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::cerr << "mkdb: " << sqlite3_errmsg(db) << "\n";
        return 1;
    }
    char *err = nullptr;
    // sqlite3_exec runs every statement in the script in order and stops at the first error.
    if (sqlite3_exec(db, sql.str().c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::cerr << "mkdb: " << (err ? err : "error") << "\n";
        sqlite3_free(err);
        sqlite3_close(db);
        // On failure the output file is removed, so no half-built logbook is left behind.
        std::remove(argv[1]);
        return 1;
    }
    sqlite3_close(db);
    return 0;
}

-- Kelvor database for tests, benchmarks and the sample run.
--
-- Firebird 3, SQL dialect 3, default character set WIN1250 (chosen when the database is
-- created; schema/create-kelvor-db.sh does that and then runs this script).
--
-- Conventions
--   * Unquoted identifiers: every name is stored in upper case.
--   * A table's key is ID_<table> (INTEGER), its generator GEN_<table>. Exceptions:
--     UZIVATEL_NEW (ID_UZIVATEL, GEN_UZIVATEL); DOKLAD_POLOZKA_FA/PD/SK/UM/UZ share
--     GEN_DOKLAD_POLOZKA; LABMET is keyed by KLIC and has no generator; the tables whose
--     keys nobody numbers (ATRIBUT, HODNOCENI, LABHODN, UMISTENI, LABMKAT, FRONTA,
--     DOKLAD_POLOZKA_BV, ...) have no generator either.
--   * References are nullable INTEGERs, -1 means none. Flags are CHAR(1) 'A'/'N'.
--   * Money, quantities, rates and factors are DOUBLE PRECISION. VAT rates in DPH are
--     INTEGER so that their text form is "21", never "21.00".
--   * No foreign keys: the conversion and the card import delete parents before children.
--   * Every table with a generator has a BEFORE INSERT trigger that fills the key only when
--     the row comes without one: the conversion copies explicit keys while before-triggers
--     stay active, other inserts leave the key to the database.
--
-- Layout of this file: tables, indexes, generators, fixed rows, then the stored functions and
-- the triggers. The PSQL objects stand between "set term ^ ;" and "set term ; ^" because isql
-- needs another terminator for them; each body ends with a line "end;" followed by a line
-- "^". A runner that reads statements up to ";" and a PSQL body up to its line "end;" can
-- skip the "set term" lines and the "^" lines.

-- ---------------------------------------------------------------------------------------
-- Tables
-- ---------------------------------------------------------------------------------------

create table ATRIBUT (
  ID_ATRIBUT integer not null primary key,
  ATRIBUT varchar(30)
);

create table BANKA (
  ID_BANKA integer not null primary key,
  KOD_BANKY varchar(4),
  BANKA varchar(50)
);

create table CENIK (
  ID_CENIK integer not null primary key,
  CENIK varchar(30),
  RABAT double precision,
  ID_ZPUSOB_OCENENI integer,
  ZPUSOB_OCENENI varchar(30),
  TOLERANCE integer,
  ID_ZPUSOB_ZAOKROUHLOVANI integer,
  ID_RADY_ZAOKROUHLOVANI integer,
  JEDNA_PRODEJNI_CENA char(1)
);

create table CESTA (
  ID_CESTA integer not null primary key,
  CESTA varchar(50),
  DATUM date,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table CIL_CESTY (
  ID_CIL_CESTY integer not null primary key,
  CIL_CESTY varchar(50)
);

create table CISELNIK (
  ID_CISELNIK integer not null primary key,
  DATASET varchar(31),
  NAZEV varchar(50),
  AKTIVNI char(1)
);

create table DENNI_ZAZNAM (
  ID_DENNI_ZAZNAM integer not null primary key,
  ID_PACIENT integer,
  ID_PRIPAD integer,
  ID_ORG_JEDNOTKA integer,
  ID_DOKLAD integer,
  TYP integer,
  DATUM date,
  CAS time,
  DEKURS blob sub_type text,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table DENNI_ZAZNAM_HODNOTA (
  ID_DENNI_ZAZNAM_HODNOTA integer not null primary key,
  ID_DENNI_ZAZNAM integer,
  NAZEV varchar(30),
  HODNOTA double precision,
  PORADOVE_CISLO integer,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

-- The old generation's recipe rows; the conversion moves them into PACIENT_RECEPT.
create table DENNI_ZAZNAM_RECEPT (
  ID_DENNI_ZAZNAM_RECEPT integer not null primary key,
  ID_DENNI_ZAZNAM integer,
  RECEPT blob sub_type text
);

create table DIAGNOZA (
  ID_DIAGNOZA integer not null primary key,
  KOD varchar(10),
  DIAGNOZA varchar(100)
);

create table DODATEK (
  ID_DODATEK integer not null primary key,
  DODATEK varchar(100)
);

create table DOKLAD (
  ID_DOKLAD integer not null primary key,
  ID_PREDEK integer,
  ID_TYP_DOKLADU integer,
  ID_DRUH_DOKLADU integer,
  TYP_DOKLADU varchar(10),
  TABLE_STATUS varchar(10),
  ID_TABLE_STATUS integer,
  ID_PARTNER integer,
  ID_VLASTNI_ZASTUPCE integer,
  ID_SKLAD integer,
  ID_SKLAD_CIL integer,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  PARTNER varchar(10),
  PARTNER_NAZEV varchar(51),
  TITUL varchar(10),
  ULICE varchar(30),
  PSC varchar(6),
  OBEC varchar(30),
  DOKLAD varchar(15),
  DOKLAD_PUVODNI varchar(15),
  DATUM_DOKLADU date,
  DATUM_VYSTAVENI date,
  DATUM_PLNENI date,
  DATUM_SPLATNOSTI date,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  CAS time,
  SKLAD varchar(10),
  DO_ZAPORU char(1),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table DOKLAD_ARCHIV (
  ID_DOKLAD_ARCHIV integer not null primary key,
  ID_DOKLAD integer,
  DOKLAD varchar(15),
  TYP_DOKLADU varchar(10),
  ID_TABLE_STATUS integer,
  ID_PARTNER integer,
  ID_VLASTNI_ZASTUPCE integer,
  ID_CENIK integer,
  DATUM_DOKLADU date,
  DATUM_VYSTAVENI date,
  DATUM_PLNENI date,
  DATUM_SPLATNOSTI date,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  CAS time,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer,
  ID_ZARIZENI_ARCHIV integer,
  ID_ODDELENI_ARCHIV integer,
  ID_PRACOVISTE_ARCHIV integer
);

create table DOKLAD_POLOZKA_ARCHIV (
  ID_DOKLAD_POLOZKA_ARCHIV integer not null primary key,
  ID_DOKLAD_ARCHIV integer,
  ID_KLASIFIKACE_VYROBKU integer,
  VARIANTA_NAZEV varchar(50),
  MNOZSTVI double precision,
  CENA double precision,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer,
  ID_ZARIZENI_ARCHIV integer,
  ID_ODDELENI_ARCHIV integer,
  ID_PRACOVISTE_ARCHIV integer
);

create table DOKLAD_POLOZKA_BV (
  ID_DOKLAD_POLOZKA integer not null primary key,
  ID_DOKLAD integer,
  CASTKA double precision,
  VARIABILNI_SYMBOL varchar(10),
  DATUM_SPLATNOSTI date,
  DATUM_EXPIRACE date,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  CAS time,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table DOKLAD_POLOZKA_FA (
  ID_DOKLAD_POLOZKA integer not null primary key,
  ID_DOKLAD integer,
  ID_VARIANTA integer,
  ID_SKUPINA integer,
  ID_MERNA_JEDNOTKA integer,
  VARIANTA_NAZEV varchar(50),
  MNOZSTVI double precision,
  CENA double precision,
  DATUM_SPLATNOSTI date,
  DATUM_EXPIRACE date,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  CAS time,
  UZAVERKA char(1),
  ST char(1),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table DOKLAD_POLOZKA_PD (
  ID_DOKLAD_POLOZKA integer not null primary key,
  ID_DOKLAD integer,
  ID_VARIANTA integer,
  ID_SKUPINA integer,
  ID_MERNA_JEDNOTKA integer,
  VARIANTA_NAZEV varchar(50),
  MNOZSTVI double precision,
  CENA double precision,
  DATUM_SPLATNOSTI date,
  DATUM_EXPIRACE date,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  CAS time,
  UZAVERKA char(1),
  ST char(1),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

-- Stock items. The first 37 columns are those of DOKLAD_POLOZKA_UZ in the same order.
create table DOKLAD_POLOZKA_SK (
  ID_DOKLAD_POLOZKA integer not null primary key,
  ID_DOKLAD integer,
  ID_MERNA_JEDNOTKA integer,
  ID_VARIANTA integer,
  ID_SKUPINA integer,
  ID_SKLAD integer,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  VARIANTA varchar(10),
  VARIANTA_NAZEV varchar(50),
  SKUPINA varchar(10),
  MERNA_JEDNOTKA varchar(10),
  VYROBNI_CISLO varchar(20),
  DATUM_EXPIRACE date,
  TYP_POHYBU char(1),
  BEZ_CENY char(1),
  DO_ZAPORU char(1),
  CENA_NALEZENA char(1),
  CENA_ZMENENA char(1),
  CENA_MJ double precision,
  CENA double precision,
  CENA_DPH double precision,
  CENA_MJ_SMLUVNI double precision,
  SAZBA_DPH double precision,
  S_DPH char(1),
  RABAT double precision,
  ZNAMENKO integer,
  MNOZSTVI double precision,
  DATUM_UZAVERKY timestamp,
  ZALOZENI_ZAZNAMU date,
  ST char(1),
  PREVOD_JEDNOTEK double precision,
  UZAVERKA char(1),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer,
  STAV double precision,
  ID_DOKLAD_PREDEK integer,
  ID_DOKLAD_POLOZKA_U integer,
  POSLEDNI_MODIFIKACE date,
  CAS time,
  DATUM_SPLATNOSTI date
);

create table DOKLAD_POLOZKA_UM (
  ID_DOKLAD_POLOZKA integer not null primary key,
  ID_DOKLAD integer,
  ID_VARIANTA integer,
  ID_SKUPINA integer,
  ID_MERNA_JEDNOTKA integer,
  ID_SKLAD integer,
  VARIANTA_NAZEV varchar(50),
  MNOZSTVI double precision,
  CENA double precision,
  CENA_NALEZENA char(1),
  TYP integer,
  ZNAMENKO integer,
  DATUM_SPLATNOSTI date,
  DATUM_EXPIRACE date,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  CAS time,
  UZAVERKA char(1),
  ST char(1),
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

-- Closing items of the stock. The post-conversion script fills this table with
-- "insert into DOKLAD_POLOZKA_UZ select ..." without a column list: exactly these 37
-- columns, in exactly this order.
create table DOKLAD_POLOZKA_UZ (
  ID_DOKLAD_POLOZKA integer not null primary key,
  ID_DOKLAD integer,
  ID_MERNA_JEDNOTKA integer,
  ID_VARIANTA integer,
  ID_SKUPINA integer,
  ID_SKLAD integer,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  VARIANTA varchar(10),
  VARIANTA_NAZEV varchar(50),
  SKUPINA varchar(10),
  MERNA_JEDNOTKA varchar(10),
  VYROBNI_CISLO varchar(20),
  DATUM_EXPIRACE date,
  TYP_POHYBU char(1),
  BEZ_CENY char(1),
  DO_ZAPORU char(1),
  CENA_NALEZENA char(1),
  CENA_ZMENENA char(1),
  CENA_MJ double precision,
  CENA double precision,
  CENA_DPH double precision,
  CENA_MJ_SMLUVNI double precision,
  SAZBA_DPH double precision,
  S_DPH char(1),
  RABAT double precision,
  ZNAMENKO integer,
  MNOZSTVI double precision,
  DATUM_UZAVERKY timestamp,
  ZALOZENI_ZAZNAMU date,
  ST char(1),
  PREVOD_JEDNOTEK double precision,
  UZAVERKA char(1),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer,
  STAV double precision
);

-- VAT rates. The card import looks a rate up by the text of the column ("21", "0").
create table DPH (
  ID_DPH integer not null primary key,
  DPH integer,
  NAZEV varchar(30)
);

create table FARMA (
  ID_FARMA integer not null primary key,
  FARMA varchar(50),
  OBEC varchar(30)
);

create table FORMA_UHRADY (
  ID_FORMA_UHRADY integer not null primary key,
  FORMA_UHRADY varchar(10),
  NAZEV varchar(30)
);

create table FRAZE (
  ID_FRAZE integer not null primary key,
  FRAZE varchar(255),
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table FRONTA (
  ID_FRONTA integer not null primary key,
  ID_PACIENT integer,
  POZNAMKA varchar(100),
  ID_TYP integer,
  ID_TABLE_STATUS integer
);

create table HISTOLOGIE (
  ID_HISTOLOGIE integer not null primary key,
  ID_PACIENT integer,
  DATUM date,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table HODNOCENI (
  ID_HODNOCENI integer not null primary key,
  HODNOCENI varchar(50)
);

create table KATASTR (
  ID_KATASTR integer not null primary key,
  KOD varchar(10),
  KATASTR varchar(50)
);

create table KATEGORIE_PACIENTA (
  ID_KATEGORIE_PACIENTA integer not null primary key,
  KATEGORIE_PACIENTA varchar(50)
);

create table KOPROLOGIE (
  ID_KOPROLOGIE integer not null primary key,
  ID_PACIENT integer,
  DATUM date,
  NALEZ varchar(255),
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table LABHODN (
  ID_LABHODN integer not null primary key,
  ZKRATKA varchar(10),
  HODNOCENI varchar(50)
);

-- Laboratory methods. A second row with the same KLIC must fail. The finishing SQL
-- inserts methods naming only some columns: every other column is nullable.
create table LABMET (
  KLIC integer not null primary key,
  TYP char(1),
  KODSYST varchar(10),
  KODKOMP varchar(10),
  KODPROC varchar(10),
  NAZEVNAL varchar(50),
  KVANT char(1),
  JEDNKONV varchar(20),
  NEAKT char(1),
  FILTR char(1)
);

create table LABMKAT (
  ID_LABMKAT integer not null primary key,
  KLIC integer,
  VEKOD integer,
  NORMDOL double precision,
  NORMHOR double precision
);

create table LABSD (
  ID_LABSD integer not null primary key,
  ID_LABSH integer,
  KLIC integer
);

create table LABSH (
  ID_LABSH integer not null primary key,
  ZKRATKA varchar(10),
  NAZEV varchar(50)
);

create table LABVD (
  ID_LABVD integer not null primary key,
  ID_LABVH integer,
  KLIC integer,
  VYSLEDEK varchar(30),
  HODNOCENI integer,
  JEDNOTKA varchar(20)
);

create table LABVH (
  ID_LABVH integer not null primary key,
  ID_PACIENT integer,
  ZKRATKA varchar(10),
  HODNOCENI integer,
  ID_LAB integer,
  CISLO_LAB varchar(20),
  DATUM date,
  CAS time
);

create table MERNA_JEDNOTKA (
  ID_MERNA_JEDNOTKA integer not null primary key,
  MERNA_JEDNOTKA varchar(10),
  NAZEV varchar(30)
);

create table MEZINARODNI_OSVEDCENI (
  ID_MEZINARODNI_OSVEDCENI integer not null primary key,
  ID_PACIENT integer,
  DATUM date,
  CISLO varchar(20),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table MIKROBIO (
  ID_MIKROBIO integer not null primary key,
  ID_PACIENT integer,
  DATUM date,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

-- Program options as ini texts, one row per text.
create table NASTAVENI (
  ID_NASTAVENI integer not null primary key,
  SKUPINA varchar(100),
  NAZEV varchar(100),
  IDENTIFIKACE varchar(100),
  PARAMETRY blob sub_type text
);

create table OBJ_PACIENTA (
  ID_OBJ_PACIENTA integer not null primary key,
  ID_PACIENT integer,
  DATUM date,
  CAS time,
  POZNAMKA varchar(100),
  VYRIZENO char(1),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table OBRAZOVA_DOKUMENTACE (
  ID_OBRAZOVA_DOKUMENTACE integer not null primary key,
  ID_PACIENT integer,
  DATUM date,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table ODDELENI (
  ID_ODDELENI integer not null primary key,
  ODDELENI varchar(50)
);

create table ORD_CINNOST (
  ID_ORD_CINNOST integer not null primary key,
  ORD_CINNOST varchar(50)
);

create table ORD_DOBA (
  ID_ORD_DOBA integer not null primary key,
  DEN integer,
  CAS_OD varchar(5),
  CAS_DO varchar(5),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table ORG_JEDNOTKA (
  ID_ORG_JEDNOTKA integer not null primary key,
  ORG_JEDNOTKA varchar(50),
  ZKRATKA varchar(10)
);

create table PACIENT (
  ID_PACIENT integer not null primary key,
  ID_PARTNER integer,
  JMENO varchar(30),
  DRUH varchar(30),
  PLEMENO varchar(50),
  ID_POHLAVI integer,
  CIS_ZNAMKY varchar(20),
  DATUM_NAROZENI date,
  DATUM_REGISTRACE date,
  PRISTI_NAVSTEVA date,
  DATUM_TETOVANI date,
  DATUM_PASU date,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  CAS time,
  REGISTROVANO char(1),
  ODESLANO_RID char(1),
  ODESLANO_TET char(1),
  ODESLANO_PAS char(1),
  UHYN char(1),
  AKTIVNI char(1),
  KOM_SERVER char(1),
  ODESLAT char(1),
  POZNAMKA blob sub_type text,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table PACIENT_RECEPT (
  ID_PACIENT_RECEPT integer not null primary key,
  ID_PACIENT integer,
  ID_DENNI_ZAZNAM integer,
  DATUM date,
  RECEPT blob sub_type text,
  POZNAMKA varchar(255),
  ST char(1),
  PORADOVE_CISLO integer,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  CAS time,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

-- Partners. ID_PREDEK -3 marks a supplier; rows below 0 are system rows.
create table PARTNER (
  ID_PARTNER integer not null primary key,
  ID_PREDEK integer,
  PARTNER varchar(10),
  PARTNER_NAZEV varchar(51),
  IDENTIFIKATOR varchar(11),
  ID_TRIDA_PARTNERA integer,
  TITUL varchar(10),
  ULICE varchar(30),
  PSC varchar(6),
  OBEC varchar(30),
  OBLIBENE char(1),
  AKTIVNI char(1),
  KOM_SERVER char(1),
  KOEFICIENT_L double precision,
  KOEFICIENT_M double precision,
  KOEFICIENT_O double precision,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table PARTNER_BANKA (
  ID_PARTNER_BANKA integer not null primary key,
  ID_PARTNER integer,
  CISLO_UCTU varchar(30),
  KOD_BANKY varchar(4)
);

create table PARTNER_KONTAKT (
  ID_PARTNER_KONTAKT integer not null primary key,
  ID_PARTNER integer,
  ID_TYP_KONTAKTU integer,
  KONTAKT varchar(50)
);

create table PARTNER_ZALOHA (
  ID_PARTNER_ZALOHA integer not null primary key,
  ID_PARTNER integer,
  DATUM date,
  CASTKA double precision,
  FORMA_UHRADY varchar(10),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table POHLAVI (
  ID_POHLAVI integer not null primary key,
  POHLAVI varchar(30),
  KASTRAT char(1),
  SAMEC char(1)
);

create table POHLEDAVKA (
  ID_POHLEDAVKA integer not null primary key,
  ID_PARTNER integer,
  ID_DOKLAD integer,
  CASTKA double precision,
  DATUM_SPLATNOSTI date,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table PRACOVISTE (
  ID_PRACOVISTE integer not null primary key,
  PRACOVISTE varchar(50)
);

create table PREHLED_DOKUMENTACE (
  ID_PREHLED_DOKUMENTACE integer not null primary key,
  ID_PACIENT integer,
  ID_ZAZNAM integer,
  DATUM date,
  TYP integer,
  ST char(1),
  CAS time,
  SUBTYP integer,
  ID_UZIVATEL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table PREMISTENI_ZVIRETE (
  ID_PREMISTENI_ZVIRETE integer not null primary key,
  DATUM date,
  UCEL_PREMISTENI integer,
  POZNAMKA varchar(100),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table PREMISTENI_ZVIRETE_ZVI (
  ID_PREMISTENI_ZVIRETE_ZVI integer not null primary key,
  ID_PREMISTENI_ZVIRETE integer,
  ID_PACIENT integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table PRIPAD (
  ID_PRIPAD integer not null primary key,
  ID_PACIENT integer,
  DATUM_OD date,
  NAZEV varchar(100),
  AKTIVNI char(1),
  HOSPITALIZACE char(1),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table PRODEJKA (
  ID_PRODEJKA integer not null primary key,
  ID_DOKLAD integer,
  ID_PARTNER integer,
  CISLO varchar(15),
  DATUM date,
  CASTKA double precision,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table PSC (
  ID_PSC integer not null primary key,
  PSC varchar(6),
  OBEC varchar(50)
);

create table RADA (
  ID_RADA integer not null primary key,
  ID_TYP_RADY integer,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  PERIODA char(1),
  DATUM_PLATNOSTI_OD date,
  DATUM_PLATNOSTI_DO date,
  PLATNOST char(1),
  POCATECNI_HODNOTA integer,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  RADA_NAZEV varchar(50),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table RADA_POLOZKA (
  ID_RADA_POLOZKA integer not null primary key,
  ID_RADA integer,
  ID_TYP_HODNOTY integer,
  PORADOVE_CISLO integer,
  HODNOTA varchar(50)
);

create table RADA_PORADOVE_CISLO (
  ID_RADA_PORADOVE_CISLO integer not null primary key,
  ID_RADA integer,
  ROK integer,
  PORADOVE_CISLO integer
);

create table RECEPTAR (
  ID_RECEPTAR integer not null primary key,
  NAZEV varchar(100),
  SLOZENI blob sub_type text
);

create table RENTGEN (
  ID_RENTGEN integer not null primary key,
  ID_PACIENT integer,
  ID_RTG_OBLAST integer,
  DATUM date,
  POPIS varchar(255),
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table REVERS (
  ID_REVERS integer not null primary key,
  ID_PACIENT integer,
  DATUM date,
  POPIS varchar(255),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table RTG_OBLAST (
  ID_RTG_OBLAST integer not null primary key,
  RTG_OBLAST varchar(50)
);

create table RTG_PROJEKCE (
  ID_RTG_PROJEKCE integer not null primary key,
  RTG_PROJEKCE varchar(50)
);

create table SABLONA_VYKONU (
  ID_SABLONA_VYKONU integer not null primary key,
  NAZEV varchar(50),
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table SABLONA_VYKONU_POLOZKA (
  ID_SABLONA_VYKONU_POLOZKA integer not null primary key,
  ID_SABLONA_VYKONU integer,
  ID_VARIANTA integer,
  MNOZSTVI double precision,
  TYP integer
);

create table SKLAD (
  ID_SKLAD integer not null primary key,
  SKLAD varchar(10),
  DO_ZAPORU char(1),
  ID_METODA_VYSKLADNENI integer,
  ID_METODA_OCENENI integer
);

-- Stored files. The conversion fetches the two blobs when it reaches ID_SOUBOR in the
-- row, so ID_SOUBOR comes before SOUBOR and GRAPHIC.
create table SOUBOR (
  ID_SOUBOR integer not null primary key,
  ID_PACIENT integer,
  DATUM date,
  POPIS varchar(255),
  DODATEK varchar(255),
  TYP integer,
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  SOUBOR blob sub_type 0,
  GRAPHIC blob sub_type 0,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table TEXT (
  ID_TEXT integer not null primary key,
  NAZEV varchar(50),
  OBSAH blob sub_type text
);

create table TYP_DOKLADU (
  ID_TYP_DOKLADU integer not null primary key,
  TYP_DOKLADU varchar(10),
  ID_DRUH_DOKLADU integer,
  NAZEV varchar(50),
  HD char(1)
);

create table TYP_KONTAKTU (
  ID_TYP_KONTAKTU integer not null primary key,
  TYP_KONTAKTU varchar(30)
);

create table TYP_RADY (
  ID_TYP_RADY integer not null primary key,
  TYP_RADY_NAZEV varchar(50),
  TYP_RADY varchar(10)
);

create table TYP_USTAJENI (
  ID_TYP_USTAJENI integer not null primary key,
  TYP_USTAJENI varchar(50)
);

create table TYP_ZADANKY (
  ID_TYP_ZADANKY integer not null primary key,
  NAZEV varchar(30),
  ID_RADA integer
);

create table UMISTENI (
  ID_UMISTENI integer not null primary key,
  UMISTENI varchar(50),
  TYP integer
);

create table UZIVATEL_NEW (
  ID_UZIVATEL integer not null primary key,
  UZIVATEL varchar(30),
  JMENO varchar(50)
);

create table VAKCINACE_ODCERVENI (
  ID_VAKCINACE_ODCERVENI integer not null primary key,
  ID_PACIENT integer,
  ID_VARIANTA integer,
  DATUM date,
  DATUM_PRISTI date,
  POZNAMKA varchar(255),
  ZALOZENI_ZAZNAMU date,
  POSLEDNI_MODIFIKACE date,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

-- Stock cards; rows with ID_VARIANTA 0 or less are the group nodes.
-- The card import visits the columns in this order and its rule at ID_PREDEK also writes
-- PREDEK, USE_SKLAD and TYP, its rule at ID_DPH_NAKUP also ID_DPH_PRODEJ and DPH_PRODEJ.
-- Those columns come before their writers, so a same-named column of the supplier table
-- cannot overwrite what the rule wrote (DPH_PRODEJ 99 in the source still ends as the
-- purchase rate). VARIANTA stays 10 characters long: the post-conversion script reads it
-- into a 10-character variable.
create table VARIANTA (
  ID_VARIANTA integer not null primary key,
  VARIANTA varchar(10),
  VARIANTA_NAZEV varchar(50),
  PREDEK varchar(10),
  USE_SKLAD char(1),
  TYP integer,
  ID_DPH_PRODEJ integer,
  DPH_PRODEJ integer,
  ID_PREDEK integer,
  ID_DPH_NAKUP integer,
  OBLIBENE char(1),
  ID_KLASIFIKACE_VYROBKU integer,
  PRAHOVA_HODNOTA_NULOVANI integer,
  CAROVY_KOD varchar(30),
  ID_MERNA_JEDNOTKA_SK integer,
  MERNA_JEDNOTKA_SK varchar(10),
  ID_MERNA_JEDNOTKA_VY integer,
  MERNA_JEDNOTKA_VY varchar(10),
  VYROBCE varchar(10),
  PREVOD_JEDNOTEK double precision,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table VARIANTA_ATRIBUT (
  ID_VARIANTA_ATRIBUT integer not null primary key,
  ID_VARIANTA integer,
  ID_ATRIBUT integer,
  HODNOTA varchar(50)
);

-- Card prices. The price step of the card import visits the columns in this order:
-- it finds the card at ID_VARIANTA (so before ID_SKLAD and CENA_NAKUP), writes the price
-- list's values at ID_CENIK (so before CENA_NAKUP, which reads VYCHOZI_RABAT) and computes
-- CENA, CENA_S_DPH and CENA_NAKUP at CENA_NAKUP, the last column. CENA, CENA_S_DPH and
-- RABAT come before their writers, so a supplier table's CENA or RABAT column cannot
-- overwrite the computed values.
create table VARIANTA_CENIK (
  ID_VARIANTA_CENIK integer not null primary key,
  ID_VARIANTA integer,
  CENA double precision,
  CENA_S_DPH double precision,
  RABAT double precision,
  ID_CENIK integer,
  CENIK varchar(30),
  ID_ZPUSOB_OCENENI integer,
  ZPUSOB_OCENENI varchar(30),
  TOLERANCE integer,
  VYCHOZI_RABAT double precision,
  ID_SKLAD integer,
  SKLAD varchar(10),
  REZIE double precision,
  CENA_NAKUP double precision
);

-- Supplier order codes of the cards. PARTNER comes before ID_PARTNER, whose rule writes it.
create table VARIANTA_PARTNER (
  ID_VARIANTA_PARTNER integer not null primary key,
  ID_VARIANTA integer,
  PARTNER varchar(10),
  ID_PARTNER integer,
  OBJEDNACI_KOD varchar(20),
  AKTIVNI char(1),
  PORADI integer,
  TYP_KODU varchar(30)
);

create table VARIANTA_SKLAD (
  ID_VARIANTA_SKLAD integer not null primary key,
  ID_VARIANTA integer,
  ID_SKLAD integer,
  SKLAD varchar(10),
  MIN_ZASOBA double precision,
  OPT_ZASOBA double precision,
  STAV_CELKEM double precision,
  DOSTUPNE double precision,
  ST char(1)
);

create table VYROBCE (
  ID_VYROBCE integer not null primary key,
  VYROBCE varchar(10),
  VYROBCE_NAZEV varchar(100)
);

create table VYSETRENI_HISTOLOGIE (
  ID_VYSETRENI_HISTOLOGIE integer not null primary key,
  ID_PACIENT integer,
  DATUM_ODBERU date,
  VYSLEDEK varchar(255),
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table VYSETRENI_NA_VZTEKLINU (
  ID_VYSETRENI_NA_VZTEKLINU integer not null primary key,
  ID_PACIENT integer,
  DATUM_1 date,
  DATUM_2 date,
  VYSLEDEK varchar(255),
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table VYSETRENI_NOVOTVARU_MZ (
  ID_VYSETRENI_NOVOTVARU_MZ integer not null primary key,
  ID_PACIENT integer,
  DATUM_ODBERU date,
  VYSLEDEK varchar(255),
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table ZADANKA (
  ID_ZADANKA integer not null primary key,
  ID_PACIENT integer,
  ID_TYP_ZADANKY integer,
  DATUM date,
  CAS time,
  ID_MODIFIKOVAL integer,
  ID_ZARIZENI integer,
  ID_ODDELENI integer,
  ID_PRACOVISTE integer
);

create table ZARIZENI (
  ID_ZARIZENI integer not null primary key,
  ZARIZENI varchar(50)
);

create table ZPRAVA (
  ID_ZPRAVA integer not null primary key,
  ID_PACIENT integer,
  DATUM_ZPRAVY date,
  TYP integer,
  ZPRAVA blob sub_type text,
  ID_ZALOZIL integer,
  ID_MODIFIKOVAL integer
);

create table ZPUSOB_DOPRAVY (
  ID_ZPUSOB_DOPRAVY integer not null primary key,
  ZPUSOB_DOPRAVY varchar(30)
);

-- Change journal, written by the journal triggers.
create table ZURNAL (
  ID_ZURNAL integer not null primary key,
  TABULKA varchar(31),
  ID_ZAZNAM integer,
  AKCE char(1),
  DATUM timestamp
);

-- ---------------------------------------------------------------------------------------
-- Indexes
-- ---------------------------------------------------------------------------------------
-- As in the product: the reference columns that the programs' statements join or select
-- on (the conversion's finishing SQL and its post-conversion script: documents and their
-- items, stores, cards and their prices, the documentation overview). A card's items and
-- prices are looked up per card and store together: an index on the store alone, which has
-- a handful of values, would make the engine read every item of the store at each lookup.

create index IX_DOKLAD_ID_PARTNER on DOKLAD (ID_PARTNER);
create index IX_DOKLAD_ID_SKLAD on DOKLAD (ID_SKLAD);
create index IX_DOKLAD_ID_SKLAD_CIL on DOKLAD (ID_SKLAD_CIL);
create index IX_DOKLAD_ID_DRUH_DOKLADU on DOKLAD (ID_DRUH_DOKLADU);
create index IX_DOKLAD_POLOZKA_FA_ID_DOKLAD on DOKLAD_POLOZKA_FA (ID_DOKLAD);
create index IX_DOKLAD_POLOZKA_PD_ID_DOKLAD on DOKLAD_POLOZKA_PD (ID_DOKLAD);
create index IX_DOKLAD_POLOZKA_UM_ID_DOKLAD on DOKLAD_POLOZKA_UM (ID_DOKLAD);
create index IX_DOKLAD_POLOZKA_SK_ID_DOKLAD on DOKLAD_POLOZKA_SK (ID_DOKLAD);
create index IX_DOKLAD_POLOZKA_SK_ID_PREDEK on DOKLAD_POLOZKA_SK (ID_DOKLAD_PREDEK);
create index IX_DOKLAD_POLOZKA_SK_VARIANTA on DOKLAD_POLOZKA_SK (ID_VARIANTA, ID_SKLAD);
create index IX_VARIANTA_CENIK_VARIANTA on VARIANTA_CENIK (ID_VARIANTA, ID_SKLAD);
create index IX_VARIANTA_ID_DPH_NAKUP on VARIANTA (ID_DPH_NAKUP);
create index IX_PREHLED_DOKUMENTACE_ZAZNAM on PREHLED_DOKUMENTACE (ID_ZAZNAM);

-- ---------------------------------------------------------------------------------------
-- Generators
-- ---------------------------------------------------------------------------------------

create generator GEN_BANKA;
create generator GEN_CENIK;
create generator GEN_CESTA;
create generator GEN_CIL_CESTY;
create generator GEN_DENNI_ZAZNAM;
create generator GEN_DENNI_ZAZNAM_HODNOTA;
create generator GEN_DIAGNOZA;
create generator GEN_DODATEK;
create generator GEN_DOKLAD;
create generator GEN_DOKLAD_ARCHIV;
create generator GEN_DOKLAD_POLOZKA;
create generator GEN_DOKLAD_POLOZKA_ARCHIV;
create generator GEN_DPH;
create generator GEN_FARMA;
create generator GEN_FORMA_UHRADY;
create generator GEN_FRAZE;
create generator GEN_KATASTR;
create generator GEN_KATEGORIE_PACIENTA;
create generator GEN_KOPROLOGIE;
create generator GEN_LABSD;
create generator GEN_LABSH;
create generator GEN_LABVD;
create generator GEN_LABVH;
create generator GEN_MERNA_JEDNOTKA;
create generator GEN_MEZINARODNI_OSVEDCENI;
create generator GEN_NASTAVENI;
create generator GEN_OBJ_PACIENTA;
create generator GEN_ORD_CINNOST;
create generator GEN_ORD_DOBA;
create generator GEN_ORG_JEDNOTKA;
create generator GEN_PACIENT;
create generator GEN_PACIENT_RECEPT;
create generator GEN_PARTNER;
create generator GEN_PARTNER_BANKA;
create generator GEN_PARTNER_KONTAKT;
create generator GEN_PARTNER_ZALOHA;
create generator GEN_POHLAVI;
create generator GEN_POHLEDAVKA;
create generator GEN_PREHLED_DOKUMENTACE;
create generator GEN_PREMISTENI_ZVIRETE;
create generator GEN_PREMISTENI_ZVIRETE_ZVI;
create generator GEN_PRIPAD;
create generator GEN_PRODEJKA;
create generator GEN_PSC;
create generator GEN_RADA;
create generator GEN_RADA_POLOZKA;
create generator GEN_RADA_PORADOVE_CISLO;
create generator GEN_RECEPTAR;
create generator GEN_RENTGEN;
create generator GEN_REVERS;
create generator GEN_RTG_OBLAST;
create generator GEN_RTG_PROJEKCE;
create generator GEN_SABLONA_VYKONU;
create generator GEN_SABLONA_VYKONU_POLOZKA;
create generator GEN_SKLAD;
create generator GEN_SOUBOR;
create generator GEN_TEXT;
create generator GEN_TYP_DOKLADU;
create generator GEN_TYP_KONTAKTU;
create generator GEN_TYP_USTAJENI;
create generator GEN_UZIVATEL;
create generator GEN_VAKCINACE_ODCERVENI;
create generator GEN_VARIANTA;
create generator GEN_VARIANTA_CENIK;
create generator GEN_VARIANTA_PARTNER;
create generator GEN_VARIANTA_SKLAD;
create generator GEN_VYROBCE;
create generator GEN_VYSETRENI_HISTOLOGIE;
create generator GEN_VYSETRENI_NA_VZTEKLINU;
create generator GEN_VYSETRENI_NOVOTVARU_MZ;
create generator GEN_ZPRAVA;
create generator GEN_ZPUSOB_DOPRAVY;
create generator GEN_ZURNAL;

-- ---------------------------------------------------------------------------------------
-- Fixed rows
-- ---------------------------------------------------------------------------------------

-- Partners: five system rows and three suppliers, eight rows in all. The conversion asks
-- whether to go on only when PARTNER holds more than eight rows.
insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, AKTIVNI, OBLIBENE, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL)
  values (-1, 0, 'Žádný', 'Bez partnera', 'A', 'N', 'N', 1, 1, 1, -1, -1);
insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, AKTIVNI, OBLIBENE, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL)
  values (-2, 0, 'Odběratelé', 'Odběratelé', 'A', 'N', 'N', 1, 1, 1, -1, -1);
insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, AKTIVNI, OBLIBENE, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL)
  values (-3, 0, 'Dodavatelé', 'Dodavatelé', 'A', 'N', 'N', 1, 1, 1, -1, -1);
insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, AKTIVNI, OBLIBENE, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL)
  values (-4, 0, 'Pojišťovny', 'Pojišťovny', 'A', 'N', 'N', 1, 1, 1, -1, -1);
insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, AKTIVNI, OBLIBENE, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL)
  values (-5, 0, 'Ordinace', 'Vlastní firma', 'A', 'N', 'N', 1, 1, 1, -1, -1);
insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_TRIDA_PARTNERA, ULICE, PSC, OBEC, AKTIVNI, OBLIBENE, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL)
  values (1, -3, 'ALFAVET', 'Alfavet distribuce s.r.o.', '25874123', 1, 'Průmyslová 12', '602 00', 'Brno', 'A', 'A', 'N', 1, 1, 1, -1, -1);
insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_TRIDA_PARTNERA, ULICE, PSC, OBEC, AKTIVNI, OBLIBENE, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL)
  values (2, -3, 'BIOFARM', 'Biofarm Čechy a.s.', '47115823', 1, 'Na Výsluní 4', '530 02', 'Pardubice', 'A', 'N', 'N', 1, 1, 1, -1, -1);
insert into PARTNER (ID_PARTNER, ID_PREDEK, PARTNER, PARTNER_NAZEV, IDENTIFIKATOR, ID_TRIDA_PARTNERA, ULICE, PSC, OBEC, AKTIVNI, OBLIBENE, KOM_SERVER, KOEFICIENT_L, KOEFICIENT_M, KOEFICIENT_O, ID_ZALOZIL, ID_MODIFIKOVAL)
  values (3, -3, 'ŽIVA', 'Živa zdravotnický materiál', '63998471', 1, 'Třída Míru 88', '779 00', 'Olomouc', 'A', 'N', 'N', 1, 1, 1, -1, -1);

-- Card groups: 0 is the root, -2 to -6 the five groups of the card import.
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (0, 'KARTY', 'Karty', null, 'N', 0, -1, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-2, 'OSTATNI', 'Ostatní', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-3, 'VAKCINA', 'Vakcína', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-4, 'LEK', 'Lék', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-5, 'MATERIAL', 'Materiál', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);
insert into VARIANTA (ID_VARIANTA, VARIANTA, VARIANTA_NAZEV, PREDEK, USE_SKLAD, TYP, ID_PREDEK, OBLIBENE, ID_KLASIFIKACE_VYROBKU, PRAHOVA_HODNOTA_NULOVANI, PREVOD_JEDNOTEK, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-6, 'UKON', 'Úkon', 'Karty', 'N', 0, 0, 'N', 1, 1000, 1, -1, -1, -1, -1, -1);

-- Detail rows left on group nodes: the card import's cleanup removes every detail row
-- whose card is not a positive card number.
insert into VARIANTA_SKLAD (ID_VARIANTA_SKLAD, ID_VARIANTA, ID_SKLAD, SKLAD, MIN_ZASOBA, OPT_ZASOBA, STAV_CELKEM, DOSTUPNE, ST)
  values (1, -2, 1, 'Hlavní', 0, 0, 0, 0, 'E');
insert into VARIANTA_CENIK (ID_VARIANTA_CENIK, ID_VARIANTA, CENA, CENA_S_DPH, RABAT, ID_CENIK, CENIK, ID_ZPUSOB_OCENENI, ZPUSOB_OCENENI, TOLERANCE, VYCHOZI_RABAT, ID_SKLAD, SKLAD, REZIE, CENA_NAKUP)
  values (1, 0, 0, 0, 10, 1, 'Ordinace', 1, 'Nákupní cena', null, 10, -1, 'Nepoužit', 0, 0);
insert into VARIANTA_PARTNER (ID_VARIANTA_PARTNER, ID_VARIANTA, PARTNER, ID_PARTNER, OBJEDNACI_KOD, AKTIVNI, PORADI, TYP_KODU)
  values (1, -4, 'ALFAVET', 1, 'SKUPINA-LEKY', 'A', 1, 'kód dodavatele');

-- Patients and documents: the system rows -1, which the conversion keeps.
insert into PACIENT (ID_PACIENT, ID_PARTNER, JMENO, AKTIVNI, UHYN, REGISTROVANO, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-1, -1, 'Bez pacienta', 'A', 'N', 'N', -1, -1, -1, -1, -1);
insert into DOKLAD (ID_DOKLAD, ID_PREDEK, ID_TYP_DOKLADU, ID_DRUH_DOKLADU, TYP_DOKLADU, ID_PARTNER, ID_SKLAD, DOKLAD, ID_ZALOZIL, ID_MODIFIKOVAL, ID_ZARIZENI, ID_ODDELENI, ID_PRACOVISTE)
  values (-1, -1, -1, 0, null, -1, -1, 'SYSTEM', -1, -1, -1, -1, -1);

-- Stores: "Hlavní" is the main store of the card import; the second one is there for the
-- per-store work of the post-conversion script.
insert into SKLAD (ID_SKLAD, SKLAD, DO_ZAPORU, ID_METODA_VYSKLADNENI, ID_METODA_OCENENI) values (1, 'Hlavní', 'N', 1, 1);
insert into SKLAD (ID_SKLAD, SKLAD, DO_ZAPORU, ID_METODA_VYSKLADNENI, ID_METODA_OCENENI) values (2, 'Lékárna', 'N', 1, 1);

-- Price list "Ordinace": discount 10 %, no tolerance, rounding to the nearest 0.50
-- (style 1, step code 0).
insert into CENIK (ID_CENIK, CENIK, RABAT, ID_ZPUSOB_OCENENI, ZPUSOB_OCENENI, TOLERANCE, ID_ZPUSOB_ZAOKROUHLOVANI, ID_RADY_ZAOKROUHLOVANI, JEDNA_PRODEJNI_CENA)
  values (1, 'Ordinace', 10, 1, 'Nákupní cena', null, 1, 0, 'N');

insert into DPH (ID_DPH, DPH, NAZEV) values (1, 0, 'Nulová sazba');
insert into DPH (ID_DPH, DPH, NAZEV) values (2, 10, 'Druhá snížená sazba');
insert into DPH (ID_DPH, DPH, NAZEV) values (3, 12, 'Snížená sazba');
insert into DPH (ID_DPH, DPH, NAZEV) values (4, 15, 'Snížená sazba (dříve)');
insert into DPH (ID_DPH, DPH, NAZEV) values (5, 21, 'Základní sazba');

insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (1, 'ks', 'kus');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (2, 'cm', 'centimetr');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (3, 'km', 'kilometr');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (4, 'kg', 'kilogram');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (5, 'l', 'litr');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (6, 'm', 'metr');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (7, 'g', 'gram');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (8, 'bal', 'balení');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (9, 'amp', 'ampule');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (10, 'ml', 'mililitr');
insert into MERNA_JEDNOTKA (ID_MERNA_JEDNOTKA, MERNA_JEDNOTKA, NAZEV) values (11, 'da', 'dávka');

-- Document types. 19 ('SV') and 22 ('SU') are constants of the post-conversion script,
-- which also looks the type 'SP' up by its text.
insert into TYP_DOKLADU (ID_TYP_DOKLADU, TYP_DOKLADU, ID_DRUH_DOKLADU, NAZEV, HD) values (1, 'FA', 220, 'Faktura vydaná', 'N');
insert into TYP_DOKLADU (ID_TYP_DOKLADU, TYP_DOKLADU, ID_DRUH_DOKLADU, NAZEV, HD) values (2, 'PD', 610, 'Pokladní doklad', 'N');
insert into TYP_DOKLADU (ID_TYP_DOKLADU, TYP_DOKLADU, ID_DRUH_DOKLADU, NAZEV, HD) values (3, 'UM', 1110, 'Účet majitele', 'N');
insert into TYP_DOKLADU (ID_TYP_DOKLADU, TYP_DOKLADU, ID_DRUH_DOKLADU, NAZEV, HD) values (4, 'PR', 1010, 'Příjemka', 'N');
insert into TYP_DOKLADU (ID_TYP_DOKLADU, TYP_DOKLADU, ID_DRUH_DOKLADU, NAZEV, HD) values (19, 'SV', 1020, 'Výdejka', 'N');
insert into TYP_DOKLADU (ID_TYP_DOKLADU, TYP_DOKLADU, ID_DRUH_DOKLADU, NAZEV, HD) values (20, 'SP', 1010, 'Skladová příjemka', 'N');
insert into TYP_DOKLADU (ID_TYP_DOKLADU, TYP_DOKLADU, ID_DRUH_DOKLADU, NAZEV, HD) values (22, 'SU', 1040, 'Skladová uzávěrka', 'N');

-- Request types 1401 to 1404 get their number series from the finishing SQL, which adds 1406.
insert into TYP_ZADANKY (ID_TYP_ZADANKY, NAZEV, ID_RADA) values (1401, 'Žádanka RTG', null);
insert into TYP_ZADANKY (ID_TYP_ZADANKY, NAZEV, ID_RADA) values (1402, 'Žádanka SONO', null);
insert into TYP_ZADANKY (ID_TYP_ZADANKY, NAZEV, ID_RADA) values (1403, 'Žádanka laboratoř', null);
insert into TYP_ZADANKY (ID_TYP_ZADANKY, NAZEV, ID_RADA) values (1404, 'Žádanka externí laboratoř', null);

-- Series types; -14 is added by the finishing SQL.
insert into TYP_RADY (ID_TYP_RADY, TYP_RADY_NAZEV, TYP_RADY) values (-10, 'Žádanka RTG/SONO', 'RS');
insert into TYP_RADY (ID_TYP_RADY, TYP_RADY_NAZEV, TYP_RADY) values (-11, 'Žádanka laboratoř', 'LA');
insert into TYP_RADY (ID_TYP_RADY, TYP_RADY_NAZEV, TYP_RADY) values (-13, 'Prodejka', 'PR');

insert into CISELNIK (ID_CISELNIK, DATASET, NAZEV, AKTIVNI) values (1, 'TblVlastniFirma', 'Vlastní firma', 'A');
insert into CISELNIK (ID_CISELNIK, DATASET, NAZEV, AKTIVNI) values (2, 'TblBankovniUcet', 'Bankovní účty', 'A');
insert into CISELNIK (ID_CISELNIK, DATASET, NAZEV, AKTIVNI) values (3, 'TblOrgJednotka', 'Organizační jednotky', 'A');
insert into CISELNIK (ID_CISELNIK, DATASET, NAZEV, AKTIVNI) values (4, 'TblUzivatel', 'Uživatelé', 'A');
insert into CISELNIK (ID_CISELNIK, DATASET, NAZEV, AKTIVNI) values (5, 'TblPacient', 'Pacienti', 'A');

insert into ZARIZENI (ID_ZARIZENI, ZARIZENI) values (1, 'Veterinární klinika');
insert into ODDELENI (ID_ODDELENI, ODDELENI) values (1, 'Ambulance');
insert into PRACOVISTE (ID_PRACOVISTE, PRACOVISTE) values (1, 'Ordinace 1');

insert into UZIVATEL_NEW (ID_UZIVATEL, UZIVATEL, JMENO) values (1, 'SPRAVCE', 'Správce systému');

insert into FORMA_UHRADY (ID_FORMA_UHRADY, FORMA_UHRADY, NAZEV) values (1, 'HOT', 'Hotově');
insert into FORMA_UHRADY (ID_FORMA_UHRADY, FORMA_UHRADY, NAZEV) values (2, 'PREV', 'Převodem');
insert into FORMA_UHRADY (ID_FORMA_UHRADY, FORMA_UHRADY, NAZEV) values (3, 'DOB', 'Dobírkou');

insert into TYP_KONTAKTU (ID_TYP_KONTAKTU, TYP_KONTAKTU) values (1, 'Telefon');
insert into TYP_KONTAKTU (ID_TYP_KONTAKTU, TYP_KONTAKTU) values (2, 'Mobil');
insert into TYP_KONTAKTU (ID_TYP_KONTAKTU, TYP_KONTAKTU) values (3, 'E-mail');

insert into ZPUSOB_DOPRAVY (ID_ZPUSOB_DOPRAVY, ZPUSOB_DOPRAVY) values (1, 'Osobní odběr');
insert into ZPUSOB_DOPRAVY (ID_ZPUSOB_DOPRAVY, ZPUSOB_DOPRAVY) values (2, 'Česká pošta');

-- Generators continue after the fixed rows.
set generator GEN_PARTNER to 3;
set generator GEN_VARIANTA_SKLAD to 1;
set generator GEN_VARIANTA_CENIK to 1;
set generator GEN_VARIANTA_PARTNER to 1;
set generator GEN_SKLAD to 2;
set generator GEN_CENIK to 1;
set generator GEN_DPH to 5;
set generator GEN_MERNA_JEDNOTKA to 11;
set generator GEN_TYP_DOKLADU to 22;
set generator GEN_UZIVATEL to 1;
set generator GEN_FORMA_UHRADY to 3;
set generator GEN_TYP_KONTAKTU to 3;
set generator GEN_ZPUSOB_DOPRAVY to 2;

commit;

-- ---------------------------------------------------------------------------------------
-- Stored functions and triggers
-- ---------------------------------------------------------------------------------------

set term ^ ;

-- A date or timestamp plus a number of days.
create function ADDDAY (D timestamp, N integer) returns timestamp
as
begin
  return dateadd(N day to D);
end;
^

-- A text, or the replacement when the text is null.
create function SNVL (S varchar(255), R varchar(255)) returns varchar(255)
as
begin
  return coalesce(S, R);
end;
^

-- A number, or the replacement when the number is null.
create function DNVL (X double precision, R double precision) returns double precision
as
begin
  return coalesce(X, R);
end;
^

-- Keys assigned by the database when an insert gives none.

create trigger TRG_BANKA_BI for BANKA active before insert position 0
as
begin
  if (new.ID_BANKA is null) then new.ID_BANKA = gen_id(GEN_BANKA, 1);
end;
^

create trigger TRG_CENIK_BI for CENIK active before insert position 0
as
begin
  if (new.ID_CENIK is null) then new.ID_CENIK = gen_id(GEN_CENIK, 1);
end;
^

create trigger TRG_CESTA_BI for CESTA active before insert position 0
as
begin
  if (new.ID_CESTA is null) then new.ID_CESTA = gen_id(GEN_CESTA, 1);
end;
^

create trigger TRG_CIL_CESTY_BI for CIL_CESTY active before insert position 0
as
begin
  if (new.ID_CIL_CESTY is null) then new.ID_CIL_CESTY = gen_id(GEN_CIL_CESTY, 1);
end;
^

create trigger TRG_DENNI_ZAZNAM_BI for DENNI_ZAZNAM active before insert position 0
as
begin
  if (new.ID_DENNI_ZAZNAM is null) then new.ID_DENNI_ZAZNAM = gen_id(GEN_DENNI_ZAZNAM, 1);
end;
^

create trigger TRG_DENNI_ZAZNAM_HODNOTA_BI for DENNI_ZAZNAM_HODNOTA active before insert position 0
as
begin
  if (new.ID_DENNI_ZAZNAM_HODNOTA is null) then new.ID_DENNI_ZAZNAM_HODNOTA = gen_id(GEN_DENNI_ZAZNAM_HODNOTA, 1);
end;
^

create trigger TRG_DIAGNOZA_BI for DIAGNOZA active before insert position 0
as
begin
  if (new.ID_DIAGNOZA is null) then new.ID_DIAGNOZA = gen_id(GEN_DIAGNOZA, 1);
end;
^

create trigger TRG_DODATEK_BI for DODATEK active before insert position 0
as
begin
  if (new.ID_DODATEK is null) then new.ID_DODATEK = gen_id(GEN_DODATEK, 1);
end;
^

create trigger TRG_DOKLAD_BI for DOKLAD active before insert position 0
as
begin
  if (new.ID_DOKLAD is null) then new.ID_DOKLAD = gen_id(GEN_DOKLAD, 1);
end;
^

create trigger TRG_DOKLAD_ARCHIV_BI for DOKLAD_ARCHIV active before insert position 0
as
begin
  if (new.ID_DOKLAD_ARCHIV is null) then new.ID_DOKLAD_ARCHIV = gen_id(GEN_DOKLAD_ARCHIV, 1);
end;
^

create trigger TRG_DOKLAD_POLOZKA_ARCHIV_BI for DOKLAD_POLOZKA_ARCHIV active before insert position 0
as
begin
  if (new.ID_DOKLAD_POLOZKA_ARCHIV is null) then new.ID_DOKLAD_POLOZKA_ARCHIV = gen_id(GEN_DOKLAD_POLOZKA_ARCHIV, 1);
end;
^

create trigger TRG_DOKLAD_POLOZKA_FA_BI for DOKLAD_POLOZKA_FA active before insert position 0
as
begin
  if (new.ID_DOKLAD_POLOZKA is null) then new.ID_DOKLAD_POLOZKA = gen_id(GEN_DOKLAD_POLOZKA, 1);
end;
^

create trigger TRG_DOKLAD_POLOZKA_PD_BI for DOKLAD_POLOZKA_PD active before insert position 0
as
begin
  if (new.ID_DOKLAD_POLOZKA is null) then new.ID_DOKLAD_POLOZKA = gen_id(GEN_DOKLAD_POLOZKA, 1);
end;
^

create trigger TRG_DOKLAD_POLOZKA_SK_BI for DOKLAD_POLOZKA_SK active before insert position 0
as
begin
  if (new.ID_DOKLAD_POLOZKA is null) then new.ID_DOKLAD_POLOZKA = gen_id(GEN_DOKLAD_POLOZKA, 1);
end;
^

create trigger TRG_DOKLAD_POLOZKA_UM_BI for DOKLAD_POLOZKA_UM active before insert position 0
as
begin
  if (new.ID_DOKLAD_POLOZKA is null) then new.ID_DOKLAD_POLOZKA = gen_id(GEN_DOKLAD_POLOZKA, 1);
end;
^

create trigger TRG_DOKLAD_POLOZKA_UZ_BI for DOKLAD_POLOZKA_UZ active before insert position 0
as
begin
  if (new.ID_DOKLAD_POLOZKA is null) then new.ID_DOKLAD_POLOZKA = gen_id(GEN_DOKLAD_POLOZKA, 1);
end;
^

create trigger TRG_DPH_BI for DPH active before insert position 0
as
begin
  if (new.ID_DPH is null) then new.ID_DPH = gen_id(GEN_DPH, 1);
end;
^

create trigger TRG_FARMA_BI for FARMA active before insert position 0
as
begin
  if (new.ID_FARMA is null) then new.ID_FARMA = gen_id(GEN_FARMA, 1);
end;
^

create trigger TRG_FORMA_UHRADY_BI for FORMA_UHRADY active before insert position 0
as
begin
  if (new.ID_FORMA_UHRADY is null) then new.ID_FORMA_UHRADY = gen_id(GEN_FORMA_UHRADY, 1);
end;
^

create trigger TRG_FRAZE_BI for FRAZE active before insert position 0
as
begin
  if (new.ID_FRAZE is null) then new.ID_FRAZE = gen_id(GEN_FRAZE, 1);
end;
^

create trigger TRG_KATASTR_BI for KATASTR active before insert position 0
as
begin
  if (new.ID_KATASTR is null) then new.ID_KATASTR = gen_id(GEN_KATASTR, 1);
end;
^

create trigger TRG_KATEGORIE_PACIENTA_BI for KATEGORIE_PACIENTA active before insert position 0
as
begin
  if (new.ID_KATEGORIE_PACIENTA is null) then new.ID_KATEGORIE_PACIENTA = gen_id(GEN_KATEGORIE_PACIENTA, 1);
end;
^

create trigger TRG_KOPROLOGIE_BI for KOPROLOGIE active before insert position 0
as
begin
  if (new.ID_KOPROLOGIE is null) then new.ID_KOPROLOGIE = gen_id(GEN_KOPROLOGIE, 1);
end;
^

create trigger TRG_LABSD_BI for LABSD active before insert position 0
as
begin
  if (new.ID_LABSD is null) then new.ID_LABSD = gen_id(GEN_LABSD, 1);
end;
^

create trigger TRG_LABSH_BI for LABSH active before insert position 0
as
begin
  if (new.ID_LABSH is null) then new.ID_LABSH = gen_id(GEN_LABSH, 1);
end;
^

create trigger TRG_LABVD_BI for LABVD active before insert position 0
as
begin
  if (new.ID_LABVD is null) then new.ID_LABVD = gen_id(GEN_LABVD, 1);
end;
^

create trigger TRG_LABVH_BI for LABVH active before insert position 0
as
begin
  if (new.ID_LABVH is null) then new.ID_LABVH = gen_id(GEN_LABVH, 1);
end;
^

create trigger TRG_MERNA_JEDNOTKA_BI for MERNA_JEDNOTKA active before insert position 0
as
begin
  if (new.ID_MERNA_JEDNOTKA is null) then new.ID_MERNA_JEDNOTKA = gen_id(GEN_MERNA_JEDNOTKA, 1);
end;
^

create trigger TRG_MEZINARODNI_OSVEDCENI_BI for MEZINARODNI_OSVEDCENI active before insert position 0
as
begin
  if (new.ID_MEZINARODNI_OSVEDCENI is null) then new.ID_MEZINARODNI_OSVEDCENI = gen_id(GEN_MEZINARODNI_OSVEDCENI, 1);
end;
^

create trigger TRG_NASTAVENI_BI for NASTAVENI active before insert position 0
as
begin
  if (new.ID_NASTAVENI is null) then new.ID_NASTAVENI = gen_id(GEN_NASTAVENI, 1);
end;
^

create trigger TRG_OBJ_PACIENTA_BI for OBJ_PACIENTA active before insert position 0
as
begin
  if (new.ID_OBJ_PACIENTA is null) then new.ID_OBJ_PACIENTA = gen_id(GEN_OBJ_PACIENTA, 1);
end;
^

create trigger TRG_ORD_CINNOST_BI for ORD_CINNOST active before insert position 0
as
begin
  if (new.ID_ORD_CINNOST is null) then new.ID_ORD_CINNOST = gen_id(GEN_ORD_CINNOST, 1);
end;
^

create trigger TRG_ORD_DOBA_BI for ORD_DOBA active before insert position 0
as
begin
  if (new.ID_ORD_DOBA is null) then new.ID_ORD_DOBA = gen_id(GEN_ORD_DOBA, 1);
end;
^

create trigger TRG_ORG_JEDNOTKA_BI for ORG_JEDNOTKA active before insert position 0
as
begin
  if (new.ID_ORG_JEDNOTKA is null) then new.ID_ORG_JEDNOTKA = gen_id(GEN_ORG_JEDNOTKA, 1);
end;
^

create trigger TRG_PACIENT_BI for PACIENT active before insert position 0
as
begin
  if (new.ID_PACIENT is null) then new.ID_PACIENT = gen_id(GEN_PACIENT, 1);
end;
^

create trigger TRG_PACIENT_RECEPT_BI for PACIENT_RECEPT active before insert position 0
as
begin
  if (new.ID_PACIENT_RECEPT is null) then new.ID_PACIENT_RECEPT = gen_id(GEN_PACIENT_RECEPT, 1);
end;
^

create trigger TRG_PARTNER_BI for PARTNER active before insert position 0
as
begin
  if (new.ID_PARTNER is null) then new.ID_PARTNER = gen_id(GEN_PARTNER, 1);
end;
^

create trigger TRG_PARTNER_BANKA_BI for PARTNER_BANKA active before insert position 0
as
begin
  if (new.ID_PARTNER_BANKA is null) then new.ID_PARTNER_BANKA = gen_id(GEN_PARTNER_BANKA, 1);
end;
^

create trigger TRG_PARTNER_KONTAKT_BI for PARTNER_KONTAKT active before insert position 0
as
begin
  if (new.ID_PARTNER_KONTAKT is null) then new.ID_PARTNER_KONTAKT = gen_id(GEN_PARTNER_KONTAKT, 1);
end;
^

create trigger TRG_PARTNER_ZALOHA_BI for PARTNER_ZALOHA active before insert position 0
as
begin
  if (new.ID_PARTNER_ZALOHA is null) then new.ID_PARTNER_ZALOHA = gen_id(GEN_PARTNER_ZALOHA, 1);
end;
^

create trigger TRG_POHLAVI_BI for POHLAVI active before insert position 0
as
begin
  if (new.ID_POHLAVI is null) then new.ID_POHLAVI = gen_id(GEN_POHLAVI, 1);
end;
^

create trigger TRG_POHLEDAVKA_BI for POHLEDAVKA active before insert position 0
as
begin
  if (new.ID_POHLEDAVKA is null) then new.ID_POHLEDAVKA = gen_id(GEN_POHLEDAVKA, 1);
end;
^

create trigger TRG_PREHLED_DOKUMENTACE_BI for PREHLED_DOKUMENTACE active before insert position 0
as
begin
  if (new.ID_PREHLED_DOKUMENTACE is null) then new.ID_PREHLED_DOKUMENTACE = gen_id(GEN_PREHLED_DOKUMENTACE, 1);
end;
^

create trigger TRG_PREMISTENI_ZVIRETE_BI for PREMISTENI_ZVIRETE active before insert position 0
as
begin
  if (new.ID_PREMISTENI_ZVIRETE is null) then new.ID_PREMISTENI_ZVIRETE = gen_id(GEN_PREMISTENI_ZVIRETE, 1);
end;
^

create trigger TRG_PREMISTENI_ZVIRETE_ZVI_BI for PREMISTENI_ZVIRETE_ZVI active before insert position 0
as
begin
  if (new.ID_PREMISTENI_ZVIRETE_ZVI is null) then new.ID_PREMISTENI_ZVIRETE_ZVI = gen_id(GEN_PREMISTENI_ZVIRETE_ZVI, 1);
end;
^

create trigger TRG_PRIPAD_BI for PRIPAD active before insert position 0
as
begin
  if (new.ID_PRIPAD is null) then new.ID_PRIPAD = gen_id(GEN_PRIPAD, 1);
end;
^

create trigger TRG_PRODEJKA_BI for PRODEJKA active before insert position 0
as
begin
  if (new.ID_PRODEJKA is null) then new.ID_PRODEJKA = gen_id(GEN_PRODEJKA, 1);
end;
^

create trigger TRG_PSC_BI for PSC active before insert position 0
as
begin
  if (new.ID_PSC is null) then new.ID_PSC = gen_id(GEN_PSC, 1);
end;
^

create trigger TRG_RADA_BI for RADA active before insert position 0
as
begin
  if (new.ID_RADA is null) then new.ID_RADA = gen_id(GEN_RADA, 1);
end;
^

create trigger TRG_RADA_POLOZKA_BI for RADA_POLOZKA active before insert position 0
as
begin
  if (new.ID_RADA_POLOZKA is null) then new.ID_RADA_POLOZKA = gen_id(GEN_RADA_POLOZKA, 1);
end;
^

create trigger TRG_RADA_PORADOVE_CISLO_BI for RADA_PORADOVE_CISLO active before insert position 0
as
begin
  if (new.ID_RADA_PORADOVE_CISLO is null) then new.ID_RADA_PORADOVE_CISLO = gen_id(GEN_RADA_PORADOVE_CISLO, 1);
end;
^

create trigger TRG_RECEPTAR_BI for RECEPTAR active before insert position 0
as
begin
  if (new.ID_RECEPTAR is null) then new.ID_RECEPTAR = gen_id(GEN_RECEPTAR, 1);
end;
^

create trigger TRG_RENTGEN_BI for RENTGEN active before insert position 0
as
begin
  if (new.ID_RENTGEN is null) then new.ID_RENTGEN = gen_id(GEN_RENTGEN, 1);
end;
^

create trigger TRG_REVERS_BI for REVERS active before insert position 0
as
begin
  if (new.ID_REVERS is null) then new.ID_REVERS = gen_id(GEN_REVERS, 1);
end;
^

create trigger TRG_RTG_OBLAST_BI for RTG_OBLAST active before insert position 0
as
begin
  if (new.ID_RTG_OBLAST is null) then new.ID_RTG_OBLAST = gen_id(GEN_RTG_OBLAST, 1);
end;
^

create trigger TRG_RTG_PROJEKCE_BI for RTG_PROJEKCE active before insert position 0
as
begin
  if (new.ID_RTG_PROJEKCE is null) then new.ID_RTG_PROJEKCE = gen_id(GEN_RTG_PROJEKCE, 1);
end;
^

create trigger TRG_SABLONA_VYKONU_BI for SABLONA_VYKONU active before insert position 0
as
begin
  if (new.ID_SABLONA_VYKONU is null) then new.ID_SABLONA_VYKONU = gen_id(GEN_SABLONA_VYKONU, 1);
end;
^

create trigger TRG_SABLONA_VYKONU_POLOZKA_BI for SABLONA_VYKONU_POLOZKA active before insert position 0
as
begin
  if (new.ID_SABLONA_VYKONU_POLOZKA is null) then new.ID_SABLONA_VYKONU_POLOZKA = gen_id(GEN_SABLONA_VYKONU_POLOZKA, 1);
end;
^

create trigger TRG_SKLAD_BI for SKLAD active before insert position 0
as
begin
  if (new.ID_SKLAD is null) then new.ID_SKLAD = gen_id(GEN_SKLAD, 1);
end;
^

create trigger TRG_SOUBOR_BI for SOUBOR active before insert position 0
as
begin
  if (new.ID_SOUBOR is null) then new.ID_SOUBOR = gen_id(GEN_SOUBOR, 1);
end;
^

create trigger TRG_TEXT_BI for TEXT active before insert position 0
as
begin
  if (new.ID_TEXT is null) then new.ID_TEXT = gen_id(GEN_TEXT, 1);
end;
^

create trigger TRG_TYP_DOKLADU_BI for TYP_DOKLADU active before insert position 0
as
begin
  if (new.ID_TYP_DOKLADU is null) then new.ID_TYP_DOKLADU = gen_id(GEN_TYP_DOKLADU, 1);
end;
^

create trigger TRG_TYP_KONTAKTU_BI for TYP_KONTAKTU active before insert position 0
as
begin
  if (new.ID_TYP_KONTAKTU is null) then new.ID_TYP_KONTAKTU = gen_id(GEN_TYP_KONTAKTU, 1);
end;
^

create trigger TRG_TYP_USTAJENI_BI for TYP_USTAJENI active before insert position 0
as
begin
  if (new.ID_TYP_USTAJENI is null) then new.ID_TYP_USTAJENI = gen_id(GEN_TYP_USTAJENI, 1);
end;
^

create trigger TRG_UZIVATEL_NEW_BI for UZIVATEL_NEW active before insert position 0
as
begin
  if (new.ID_UZIVATEL is null) then new.ID_UZIVATEL = gen_id(GEN_UZIVATEL, 1);
end;
^

create trigger TRG_VAKCINACE_ODCERVENI_BI for VAKCINACE_ODCERVENI active before insert position 0
as
begin
  if (new.ID_VAKCINACE_ODCERVENI is null) then new.ID_VAKCINACE_ODCERVENI = gen_id(GEN_VAKCINACE_ODCERVENI, 1);
end;
^

create trigger TRG_VARIANTA_BI for VARIANTA active before insert position 0
as
begin
  if (new.ID_VARIANTA is null) then new.ID_VARIANTA = gen_id(GEN_VARIANTA, 1);
end;
^

create trigger TRG_VARIANTA_CENIK_BI for VARIANTA_CENIK active before insert position 0
as
begin
  if (new.ID_VARIANTA_CENIK is null) then new.ID_VARIANTA_CENIK = gen_id(GEN_VARIANTA_CENIK, 1);
end;
^

create trigger TRG_VARIANTA_PARTNER_BI for VARIANTA_PARTNER active before insert position 0
as
begin
  if (new.ID_VARIANTA_PARTNER is null) then new.ID_VARIANTA_PARTNER = gen_id(GEN_VARIANTA_PARTNER, 1);
end;
^

create trigger TRG_VARIANTA_SKLAD_BI for VARIANTA_SKLAD active before insert position 0
as
begin
  if (new.ID_VARIANTA_SKLAD is null) then new.ID_VARIANTA_SKLAD = gen_id(GEN_VARIANTA_SKLAD, 1);
end;
^

create trigger TRG_VYROBCE_BI for VYROBCE active before insert position 0
as
begin
  if (new.ID_VYROBCE is null) then new.ID_VYROBCE = gen_id(GEN_VYROBCE, 1);
end;
^

create trigger TRG_VYSETRENI_HISTOLOGIE_BI for VYSETRENI_HISTOLOGIE active before insert position 0
as
begin
  if (new.ID_VYSETRENI_HISTOLOGIE is null) then new.ID_VYSETRENI_HISTOLOGIE = gen_id(GEN_VYSETRENI_HISTOLOGIE, 1);
end;
^

create trigger TRG_VYSETRENI_NA_VZTEKLINU_BI for VYSETRENI_NA_VZTEKLINU active before insert position 0
as
begin
  if (new.ID_VYSETRENI_NA_VZTEKLINU is null) then new.ID_VYSETRENI_NA_VZTEKLINU = gen_id(GEN_VYSETRENI_NA_VZTEKLINU, 1);
end;
^

create trigger TRG_VYSETRENI_NOVOTVARU_MZ_BI for VYSETRENI_NOVOTVARU_MZ active before insert position 0
as
begin
  if (new.ID_VYSETRENI_NOVOTVARU_MZ is null) then new.ID_VYSETRENI_NOVOTVARU_MZ = gen_id(GEN_VYSETRENI_NOVOTVARU_MZ, 1);
end;
^

create trigger TRG_ZPRAVA_BI for ZPRAVA active before insert position 0
as
begin
  if (new.ID_ZPRAVA is null) then new.ID_ZPRAVA = gen_id(GEN_ZPRAVA, 1);
end;
^

create trigger TRG_ZPUSOB_DOPRAVY_BI for ZPUSOB_DOPRAVY active before insert position 0
as
begin
  if (new.ID_ZPUSOB_DOPRAVY is null) then new.ID_ZPUSOB_DOPRAVY = gen_id(GEN_ZPUSOB_DOPRAVY, 1);
end;
^

create trigger TRG_ZURNAL_BI for ZURNAL active before insert position 0
as
begin
  if (new.ID_ZURNAL is null) then new.ID_ZURNAL = gen_id(GEN_ZURNAL, 1);
end;
^

-- Journal of documents and document items: one trigger per table and event. The
-- post-conversion script switches these 15 off and on by name.

create trigger TRG_DOKLAD_ZURNAL_I for DOKLAD active after insert position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD', new.ID_DOKLAD, 'I', current_timestamp);
end;
^

create trigger TRG_DOKLAD_ZURNAL_U for DOKLAD active after update position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD', new.ID_DOKLAD, 'U', current_timestamp);
end;
^

create trigger TRG_DOKLAD_ZURNAL_D for DOKLAD active after delete position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD', old.ID_DOKLAD, 'D', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_FA_ZURNAL_I for DOKLAD_POLOZKA_FA active after insert position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_FA', new.ID_DOKLAD_POLOZKA, 'I', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_FA_ZURNAL_U for DOKLAD_POLOZKA_FA active after update position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_FA', new.ID_DOKLAD_POLOZKA, 'U', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_FA_ZURNAL_D for DOKLAD_POLOZKA_FA active after delete position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_FA', old.ID_DOKLAD_POLOZKA, 'D', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_PD_ZURNAL_I for DOKLAD_POLOZKA_PD active after insert position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_PD', new.ID_DOKLAD_POLOZKA, 'I', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_PD_ZURNAL_U for DOKLAD_POLOZKA_PD active after update position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_PD', new.ID_DOKLAD_POLOZKA, 'U', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_PD_ZURNAL_D for DOKLAD_POLOZKA_PD active after delete position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_PD', old.ID_DOKLAD_POLOZKA, 'D', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_UM_ZURNAL_I for DOKLAD_POLOZKA_UM active after insert position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_UM', new.ID_DOKLAD_POLOZKA, 'I', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_UM_ZURNAL_U for DOKLAD_POLOZKA_UM active after update position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_UM', new.ID_DOKLAD_POLOZKA, 'U', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_UM_ZURNAL_D for DOKLAD_POLOZKA_UM active after delete position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_UM', old.ID_DOKLAD_POLOZKA, 'D', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_SK_ZURNAL_I for DOKLAD_POLOZKA_SK active after insert position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_SK', new.ID_DOKLAD_POLOZKA, 'I', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_SK_ZURNAL_U for DOKLAD_POLOZKA_SK active after update position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_SK', new.ID_DOKLAD_POLOZKA, 'U', current_timestamp);
end;
^

create trigger TRG_DOKLAD_POLOZKA_SK_ZURNAL_D for DOKLAD_POLOZKA_SK active after delete position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('DOKLAD_POLOZKA_SK', old.ID_DOKLAD_POLOZKA, 'D', current_timestamp);
end;
^

-- Further user triggers.
-- Journal of partner changes, switched off by the practice: the conversion switches every
-- after-trigger on again at its end, this one included.
create trigger TRG_PARTNER_ZURNAL_U for PARTNER inactive after update position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('PARTNER', new.ID_PARTNER, 'U', current_timestamp);
end;
^

-- Journal of deleted patients.
create trigger TRG_PACIENT_ZURNAL_D for PACIENT active after delete position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM) values ('PACIENT', old.ID_PACIENT, 'D', current_timestamp);
end;
^

-- Journal of new and changed cards: one trigger for two events, which the conversion's
-- trigger switch does not list.
create trigger TRG_VARIANTA_ZURNAL_IU for VARIANTA active after insert or update position 10
as
begin
  insert into ZURNAL (TABULKA, ID_ZAZNAM, AKCE, DATUM)
    values ('VARIANTA', new.ID_VARIANTA, case when inserting then 'I' else 'U' end, current_timestamp);
end;
^

set term ; ^

commit;

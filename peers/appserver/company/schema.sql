-- The company database: the ERP tables that the application server, the shell's
-- host services (counter, validator, lookup window, messages) and the report's
-- server module read. Portable SQL: SQLite 3.40 and PostgreSQL 15 load this file
-- unchanged. README.md beside this file gives each column's meaning and the
-- lookups that read it.
--
-- Conventions: codes and flags are text; flags are 'Y' or 'N'; dates are
-- 'YYYYMMDD' text and year-months 'YYYYMM' text; quantities NUMERIC(18,4),
-- amounts NUMERIC(18,2), unit costs NUMERIC(18,6).

-- Companies kept in this database.
CREATE TABLE ADMMA (
  MA001 VARCHAR(10)  NOT NULL,          -- company ID (CreateForm's company)
  MA002 VARCHAR(80)  NOT NULL,          -- full name
  MA003 VARCHAR(20)  NOT NULL,          -- short name
  MA004 VARCHAR(30)  NOT NULL,          -- database name (DbName)
  MA005 VARCHAR(3)   NOT NULL DEFAULT 'CNY', -- base currency
  PRIMARY KEY (MA001)
);

-- Program master: one row per program, program ID in upper case.
CREATE TABLE ADMMB (
  MB001 VARCHAR(20)  NOT NULL,          -- program ID, upper case
  MB002 VARCHAR(60)  NOT NULL,          -- name, simplified Chinese     (lookup field 0)
  MB003 VARCHAR(60)  NOT NULL,          -- name, traditional Chinese    (field 1)
  MB004 VARCHAR(2)   NOT NULL,          -- program kind, 'R' report     (field 2)
  MB005 VARCHAR(1)      NOT NULL DEFAULT 'N', -- 'Y': no direct query      (field 3)
  MB006 VARCHAR(1)      NOT NULL DEFAULT 'N', -- 'Y': direct runs are logged as jobs (field 4)
  MB007 VARCHAR(20)  NOT NULL,          -- server module (program ID + 'S')  (field 5)
  MB008 VARCHAR(10)  NOT NULL,          -- system the program belongs to    (field 6)
  MB009 VARCHAR(60)  NOT NULL,          -- name, English                     (field 7)
  PRIMARY KEY (MB001),
  CHECK (MB001 = UPPER(MB001)),
  CHECK (MB005 IN ('Y', 'N')),
  CHECK (MB006 IN ('Y', 'N'))
);

-- Users.
CREATE TABLE QVXMA (
  MA001 VARCHAR(20)  NOT NULL,          -- user code (UserID)
  MA002 VARCHAR(40)  NOT NULL,          -- name
  MA003 VARCHAR(30)  NOT NULL DEFAULT '', -- mobile
  MA004 VARCHAR(80)  NOT NULL DEFAULT '', -- e-mail
  MA005 VARCHAR(10)  NOT NULL,          -- default company (ADMMA.MA001)
  MA006 VARCHAR(1)      NOT NULL DEFAULT 'N', -- 'Y': administrator, all rights on every program
  MA007 VARCHAR(3)   NOT NULL DEFAULT 'CHS', -- interface language: CHS, CHT or ENG
  MA008 VARCHAR(1)      NOT NULL DEFAULT 'Y', -- 'Y': active
  PRIMARY KEY (MA001),
  FOREIGN KEY (MA005) REFERENCES ADMMA (MA001),
  CHECK (MA006 IN ('Y', 'N')),
  CHECK (MA007 IN ('CHS', 'CHT', 'ENG')),
  CHECK (MA008 IN ('Y', 'N'))
);

-- Rights per user and program ("GetPower").
CREATE TABLE ADMMC (
  MC001 VARCHAR(20)  NOT NULL,          -- user code
  MC002 VARCHAR(20)  NOT NULL,          -- program ID
  MC003 VARCHAR(10)  NOT NULL DEFAULT '', -- rights group
  MC004 VARCHAR(1)      NOT NULL DEFAULT 'Y', -- 'Y': may run the program
  MC005 VARCHAR(1)      NOT NULL DEFAULT 'N', -- 'Y': may change footer and sign-off
  MC006 VARCHAR(8)   NOT NULL,          -- permission letters, 8 of 'Y'/'N'
  MC007 VARCHAR(8)   NOT NULL DEFAULT '', -- valid from 'YYYYMMDD', '' = always
  MC008 VARCHAR(8)   NOT NULL DEFAULT '', -- valid until 'YYYYMMDD', '' = always
  MC009 VARCHAR(80)  NOT NULL DEFAULT '', -- rights note (record element 2)
  MC010 VARCHAR(80)  NOT NULL DEFAULT '', -- extra rights text (record element 3)
  MC011 VARCHAR(1)      NOT NULL DEFAULT '0', -- data restriction: '0' none, '1' item categories in ADMMD
  PRIMARY KEY (MC001, MC002),
  FOREIGN KEY (MC001) REFERENCES QVXMA (MA001),
  FOREIGN KEY (MC002) REFERENCES ADMMB (MB001),
  CHECK (MC004 IN ('Y', 'N')),
  CHECK (MC005 IN ('Y', 'N')),
  CHECK (LENGTH(MC006) = 8),
  CHECK (MC011 IN ('0', '1'))
);

-- Data restriction items of a user's rights on a program (record element 5).
CREATE TABLE ADMMD (
  MD001 VARCHAR(20)  NOT NULL,          -- user code
  MD002 VARCHAR(20)  NOT NULL,          -- program ID
  MD003 INTEGER      NOT NULL,          -- sequence, from 1
  MD004 VARCHAR(20)  NOT NULL,          -- restricted value (an item category code)
  PRIMARY KEY (MD001, MD002, MD003),
  FOREIGN KEY (MD001, MD002) REFERENCES ADMMC (MC001, MC002)
);

-- Message table (host's GetMessage): one template per type and number.
CREATE TABLE QVXMB (
  MB001 VARCHAR(1)      NOT NULL,          -- type letter: C D E I Q R W
  MB002 VARCHAR(6)      NOT NULL,          -- number, six digits
  MB003 VARCHAR(255) NOT NULL,          -- text, simplified Chinese
  MB004 VARCHAR(255) NOT NULL,          -- text, traditional Chinese
  MB005 VARCHAR(255) NOT NULL,          -- text, English
  PRIMARY KEY (MB001, MB002),
  CHECK (LENGTH(MB002) = 6)
);

-- System parameters per company (host's GetSysInfo).
CREATE TABLE QVXMC (
  MC001 VARCHAR(10)  NOT NULL,          -- company ID
  MC002 VARCHAR(20)  NOT NULL,          -- parameter name, upper case ('SYS001', 'QVX002')
  MC003 VARCHAR(255) NOT NULL DEFAULT '', -- value
  MC004 VARCHAR(80)  NOT NULL DEFAULT '', -- description
  PRIMARY KEY (MC001, MC002),
  FOREIGN KEY (MC001) REFERENCES ADMMA (MA001),
  CHECK (MC002 = UPPER(MC002))
);

-- Integration settings (read through the counter query "SimpleSQL").
CREATE TABLE QVXINTMA (
  MA001 VARCHAR(40)  NOT NULL,          -- setting name ('StartupPortal', 'Portal WS')
  MA002 VARCHAR(80)  NOT NULL DEFAULT '', -- description
  MA003 VARCHAR(255) NOT NULL DEFAULT '', -- value
  PRIMARY KEY (MA001)
);

-- Footer ('1') and sign-off ('2') definitions.
CREATE TABLE CMSMS (
  MS001 VARCHAR(1)      NOT NULL,          -- type: '1' footer, '2' sign-off
  MS002 VARCHAR(10)  NOT NULL,          -- number
  MS003 VARCHAR(60)  NOT NULL DEFAULT '', -- name
  MS004 VARCHAR(255) NOT NULL DEFAULT '', -- line one
  MS005 VARCHAR(255) NOT NULL DEFAULT '', -- line two
  MS006 VARCHAR(255) NOT NULL DEFAULT '', -- line three
  PRIMARY KEY (MS001, MS002),
  CHECK (MS001 IN ('1', '2'))
);

-- A program's default footer and sign-off.
CREATE TABLE CMSMT (
  MT001 VARCHAR(20)  NOT NULL,          -- program ID
  MT002 VARCHAR(1)      NOT NULL DEFAULT '1', -- footer type, always '1'
  MT003 VARCHAR(10)  NOT NULL DEFAULT '', -- footer number, '' = none
  MT004 VARCHAR(1)      NOT NULL DEFAULT 'Y', -- 'Y': user may change the footer
  MT005 VARCHAR(1)      NOT NULL DEFAULT '2', -- sign-off type, always '2'
  MT006 VARCHAR(10)  NOT NULL DEFAULT '', -- sign-off number, '' = none
  MT007 VARCHAR(1)      NOT NULL DEFAULT 'Y', -- 'Y': user may change the sign-off
  PRIMARY KEY (MT001),
  FOREIGN KEY (MT001) REFERENCES ADMMB (MB001),
  CHECK (MT002 = '1'),
  CHECK (MT005 = '2'),
  CHECK (MT004 IN ('Y', 'N')),
  CHECK (MT007 IN ('Y', 'N'))
);

-- Web report site (the "WebReportConfig" of the messages).
CREATE TABLE CMSMA (
  MA001 VARCHAR(10)  NOT NULL,          -- site code; the lowest code is the default site
  MA002 VARCHAR(255) NOT NULL,          -- site address, no trailing '/'
  MA003 VARCHAR(80)  NOT NULL DEFAULT '', -- description
  PRIMARY KEY (MA001)
);

-- Cost parameters: exactly one row.
CREATE TABLE CSTMA (
  MA001 VARCHAR(1)      NOT NULL,          -- cost classification code '1'..'4' (which INVMA scheme) (field 0)
  MA002 VARCHAR(1)      NOT NULL DEFAULT '1', -- costing method: '1' monthly weighted average (field 1)
  MA003 VARCHAR(6)      NOT NULL,          -- last closed cost year-month 'YYYYMM'  (field 2)
  MA004 INTEGER      NOT NULL DEFAULT 2, -- decimals of amounts                  (field 3)
  MA005 INTEGER      NOT NULL DEFAULT 4, -- decimals of unit costs               (field 4)
  PRIMARY KEY (MA001),
  CHECK (MA001 IN ('1', '2', '3', '4')),
  CHECK (LENGTH(MA003) = 6)
);

-- Item categories, per classification scheme '1'..'4'.
CREATE TABLE INVMA (
  MA001 VARCHAR(1)      NOT NULL,          -- classification scheme '1'..'4'
  MA002 VARCHAR(6)   NOT NULL,          -- category code
  MA003 VARCHAR(60)  NOT NULL,          -- name
  MA004 VARCHAR(60)  NOT NULL DEFAULT '', -- English name
  PRIMARY KEY (MA001, MA002),
  CHECK (MA001 IN ('1', '2', '3', '4'))
);

-- Items.
CREATE TABLE INVMB (
  MB001 VARCHAR(20)  NOT NULL,          -- item code
  MB002 VARCHAR(60)  NOT NULL,          -- name
  MB003 VARCHAR(60)  NOT NULL DEFAULT '', -- model (size, grade, make-up of the item)
  MB004 VARCHAR(6)   NOT NULL,          -- stock unit
  MB005 VARCHAR(6),                     -- category in scheme '1'
  MB006 VARCHAR(6),                     -- category in scheme '2'
  MB007 VARCHAR(6),                     -- category in scheme '3'
  MB008 VARCHAR(6),                     -- category in scheme '4'
  MB009 VARCHAR(1)      NOT NULL,          -- source: 'P' purchased, 'M' made, 'S' subcontracted
  MB010 VARCHAR(1)      NOT NULL DEFAULT 'Y', -- 'Y': active
  PRIMARY KEY (MB001),
  CHECK (MB009 IN ('P', 'M', 'S')),
  CHECK (MB010 IN ('Y', 'N'))
);
CREATE INDEX INVMB_MB005 ON INVMB (MB005, MB001);
CREATE INDEX INVMB_MB006 ON INVMB (MB006, MB001);
CREATE INDEX INVMB_MB007 ON INVMB (MB007, MB001);
CREATE INDEX INVMB_MB008 ON INVMB (MB008, MB001);

-- Monthly cost and stock movement of each item (monthly weighted average).
CREATE TABLE CSTMB (
  MB001 VARCHAR(20)   NOT NULL,         -- item code
  MB002 VARCHAR(6)       NOT NULL,         -- year-month 'YYYYMM'
  MB003 NUMERIC(18,4) NOT NULL,         -- opening quantity
  MB004 NUMERIC(18,2) NOT NULL,         -- opening amount
  MB005 NUMERIC(18,4) NOT NULL,         -- receipt quantity
  MB006 NUMERIC(18,2) NOT NULL,         -- receipt amount
  MB007 NUMERIC(18,4) NOT NULL,         -- issue quantity
  MB008 NUMERIC(18,2) NOT NULL,         -- issue amount
  MB009 NUMERIC(18,4) NOT NULL,         -- closing quantity
  MB010 NUMERIC(18,2) NOT NULL,         -- closing amount
  MB011 NUMERIC(18,6) NOT NULL,         -- unit cost of the month
  MB012 NUMERIC(18,6) NOT NULL,         -- of which material
  MB013 NUMERIC(18,6) NOT NULL,         -- of which labour
  MB014 NUMERIC(18,6) NOT NULL,         -- of which overhead
  MB015 NUMERIC(18,6) NOT NULL,         -- of which processing (subcontract)
  MB016 INTEGER       NOT NULL,         -- number of receipts in the month
  PRIMARY KEY (MB001, MB002),
  FOREIGN KEY (MB001) REFERENCES INVMB (MB001),
  CHECK (LENGTH(MB002) = 6),
  CHECK (MB002 BETWEEN '190001' AND '999912'),
  CHECK (MB005 >= 0 AND MB007 >= 0 AND MB016 >= 0)
);
CREATE INDEX CSTMB_MB002 ON CSTMB (MB002, MB001);

-- Condition schemes per user and program.
CREATE TABLE GENES (
  NCONDITION  VARCHAR(20) NOT NULL,     -- scheme name
  CREATOR     VARCHAR(20) NOT NULL,     -- user code
  PROGRAMME   VARCHAR(20) NOT NULL,     -- program ID
  SCONDITION  TEXT        NOT NULL,     -- property list
  VCONDITION  TEXT        NOT NULL,     -- value text
  CREATE_DATE VARCHAR(8)     NOT NULL,     -- 'YYYYMMDD'
  PRIMARY KEY (NCONDITION, CREATOR, PROGRAMME)
);
CREATE INDEX GENES_OWNER ON GENES (CREATOR, PROGRAMME);

#pragma once
// Address spaces of the simulated processes and the areas drivers map into them.
#include <linux/types.h>
#include <linux/rwsem.h>

struct file;
struct vm_area_struct;

typedef struct {
	unsigned long pgprot;
} pgprot_t;
#define __pgprot(x) ((pgprot_t){ (x) })
#define pgprot_val(x) ((x).pgprot)
#define pgprot_noncached(p) (p)
#define pgprot_writecombine(p) (p)
#define pgprot_dmacoherent(p) (p)

#define VM_READ 0x00000001UL
#define VM_WRITE 0x00000002UL
#define VM_EXEC 0x00000004UL
#define VM_SHARED 0x00000008UL
#define VM_IO 0x00004000UL
#define VM_DONTCOPY 0x00020000UL
#define VM_DONTEXPAND 0x00040000UL
#define VM_RESERVED 0x00080000UL
#define VM_PFNMAP 0x00000400UL
#define VM_DONTDUMP 0x04000000UL
#define VM_MIXEDMAP 0x10000000UL

struct vm_operations_struct {
	void (*open)(struct vm_area_struct *area);
	void (*close)(struct vm_area_struct *area);
};

struct vm_area_struct {
	unsigned long vm_start;
	unsigned long vm_end;
	struct mm_struct *vm_mm;
	pgprot_t vm_page_prot;
	unsigned long vm_flags;
	unsigned long vm_pgoff;
	struct file *vm_file;
	void *vm_private_data;
	const struct vm_operations_struct *vm_ops;
};

struct mm_struct {
	struct rw_semaphore mmap_sem;
	void *owner; /* the layer's process record */
};

// Maps board memory (physical frames from pfn) at addr of the area: afterwards the process's
// pointers in [addr, addr+size) alias that memory.
int remap_pfn_range(struct vm_area_struct *vma, unsigned long addr, unsigned long pfn, unsigned long size,
		    pgprot_t prot);
int io_remap_pfn_range(struct vm_area_struct *vma, unsigned long addr, unsigned long pfn, unsigned long size,
		       pgprot_t prot);
struct vm_area_struct *find_vma(struct mm_struct *mm, unsigned long addr);
